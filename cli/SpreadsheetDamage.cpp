/*
 * Judges a field by its text alone: a cheap test of length and characters, then whole-text matches
 * against a short ordered table of patterns, each paired with its cause. No match gives an empty
 * string. The leading-zero helper is independent of that table and returns a view into its
 * argument.
 */
#include "cli/SpreadsheetDamage.h"

#include <array>
#include <regex>

namespace {

struct Damage {
    std::regex pattern;
    const char* cause;
};

const std::array<Damage, 4>& Damages()
{
    using std::regex;
    // Built on the first call and kept, since compiling a regex costs far more than matching one.
    static const std::array<Damage, 4> damages{{
        {regex(R"(^[+-]?\d+([.,]\d+)?[eE][+-]\d+$)"),
         "число в экспоненциальной записи: таблица приняла текст за число"},
        {regex(R"(^(\d{1,4}[./-]\d{1,2}[./-]\d{1,4}|\d{1,2}[.\- ]?(янв|фев|мар|апр|ма[йя]|июн|июл|авг|сен|окт|ноя|дек)\.?|)"
               R"((янв|фев|мар|апр|ма[йя]|июн|июл|авг|сен|окт|ноя|дек)\.?[.\- ]?\d{1,4}|)"
               R"(\d{1,2}-(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)|(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)-\d{1,4})$)",
               regex::icase),
         "дата: таблица приняла текст вроде 1/2 за дату"},
        {regex(R"(^(#(NAME\?|ИМЯ\?|VALUE!|ЗНАЧ!|REF!|ССЫЛКА!|DIV/0!|NUM!|ЧИСЛО!|N/A|Н/Д|NULL!|ПУСТО!)|Err:\d{3})$)"),
         "ошибка формулы: таблица приняла текст, начинавшийся с «=», «+» или «-», за формулу"},
        {regex(R"(^#+$)"), "решётки: столбец был слишком узок для числа или даты"},
    }};
    return damages;
}

}  // namespace

std::string LikelySpreadsheetDamage(std::string_view utf8)
{
    // Every damage holds a digit or a hash and something else: most texts,
    // names and plain numbers, need no pattern tried.
    const bool hasDigit = utf8.find_first_of("0123456789") != std::string_view::npos;
    // The limit counts bytes, and a Cyrillic letter takes two in UTF-8.
    if (utf8.size() > 64 || (!hasDigit && utf8.find('#') == std::string_view::npos) ||
        utf8.find_first_not_of("0123456789") == std::string_view::npos)
        return {};
    const std::string text(utf8);
    // The first match wins. "1.00E+05" fits the exponent pattern as "1", ".00", "E+05".
    for (const Damage& damage : Damages())
        if (std::regex_match(text, damage.pattern))
            return damage.cause;
    return {};
}

std::string_view WithoutLeadingZeros(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('0');
    // "007" gives "7"; all zeros keep the last one, so "000" gives "0"; empty stays empty.
    return first == std::string_view::npos ? text.substr(text.empty() ? 0 : text.size() - 1) : text.substr(first);
}
