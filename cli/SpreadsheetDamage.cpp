/*
 * Recognizes, by its shape alone, a cell text that a spreadsheet has rewritten, and returns a
 * Russian explanation of what probably happened. LikelySpreadsheetDamage first drops plain texts
 * with cheap scans, then tries the exponent, date, formula error and hash forms in turn; an empty
 * result means that none matched. The exponent and date forms step a Cursor through the text and
 * match only when it is used up, so a date inside a longer text does not count.
 * WithoutLeadingZeros stands apart from that path and only trims a view.
 */
#include "cli/SpreadsheetDamage.h"

#include <array>

namespace {

// The texts a spreadsheet leaves where it took a text for a number, a date
// or a formula, each matched in one pass over the text: every cell of an
// import is asked, so no pattern engine is worth its cost here.
class Cursor {
public:
    // Holds a view, so the text must outlive the cursor. A step that fails takes nothing, so a
    // caller makes a step optional by ignoring its result; steps that succeeded earlier are not
    // undone.
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool done() const noexcept { return rest_.empty(); }
    // One of the characters, taken.
    bool one(std::string_view of)
    {
        if (rest_.empty() || of.find(rest_.front()) == std::string_view::npos)
            return false;
        rest_.remove_prefix(1);
        return true;
    }
    // From `least` to `most` digits, taken.
    bool digits(std::size_t least, std::size_t most)
    {
        std::size_t n = 0;
        // Greedy up to `most`, with no backtracking: digits past the limit stay and make the next
        // step fail. With a limit of 2, "123.фев" leaves "3.фев", where no month starts.
        while (n < most && n < rest_.size() && rest_[n] >= '0' && rest_[n] <= '9')
            ++n;
        if (n < least)
            return false;
        rest_.remove_prefix(n);
        return true;
    }
    // One of the words, taken (ASCII letters in any case when foldAscii).
    bool word(std::initializer_list<std::string_view> words, bool foldAscii = false)
    {
        for (std::string_view w : words)
            if (startsWith(w, foldAscii)) {
                rest_.remove_prefix(w.size());
                return true;
            }
        return false;
    }

private:
    bool startsWith(std::string_view w, bool foldAscii) const
    {
        if (rest_.size() < w.size())
            return false;
        for (std::size_t i = 0; i < w.size(); ++i) {
            char a = rest_[i], b = w[i];
            if (foldAscii) {
                // Bytes of UTF-8 Cyrillic lie outside A-Z and pass unchanged, so folding affects
                // Latin letters alone.
                a = a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a;
                b = b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b;
            }
            if (a != b)
                return false;
        }
        return true;
    }
    std::string_view rest_;
};

constexpr std::string_view kDigits = "0123456789";
// Matched byte for byte in lower case: "1.фев" is found, "1.Фев" is not.
const std::initializer_list<std::string_view> kRussianMonths = {"янв", "фев", "мар", "апр", "май", "мая", "июн",
                                                                "июл", "авг", "сен", "окт", "ноя", "дек"};
const std::initializer_list<std::string_view> kEnglishMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                "jul", "aug", "sep", "oct", "nov", "dec"};

// 1.00E+05, -2,5e-3
bool IsExponent(std::string_view text)
{
    Cursor at(text);
    at.one("+-");
    if (!at.digits(1, text.size()))
        return false;
    if (at.one(".,") && !at.digits(1, text.size()))
        return false;
    // The exponent's sign is required, so a text such as "12E5" is not reported. "-2,5e-3" goes as
    // sign, 2, comma, 5, e, minus, 3, end.
    return at.one("eE") && at.one("+-") && at.digits(1, text.size()) && at.done();
}

// 01/02/26, 2026-01-02, 1.фев, фев.26, 1-Feb, Feb-26
bool IsDate(std::string_view text)
{
    // Each form starts again from the whole text, because a failed one may already have taken part
    // of it.
    const auto tried = [&](auto&& form) {
        Cursor at(text);
        return form(at) && at.done();
    };
    return tried([](Cursor& at) {
               // Three groups are needed, so "1/2" passes unreported. Only the digit counts are
               // checked, not the ranges of day or month.
               return at.digits(1, 4) && at.one("./-") && at.digits(1, 2) && at.one("./-") && at.digits(1, 4);
           }) ||
           tried([](Cursor& at) {
               if (!at.digits(1, 2))
                   return false;
               at.one(".- ");
               if (!at.word(kRussianMonths))
                   return false;
               at.one(".");
               return true;
           }) ||
           tried([](Cursor& at) {
               if (!at.word(kRussianMonths))
                   return false;
               at.one(".");
               // A second optional separator after the month's own dot, so "фев.26", "фев-26" and
               // "фев. 26" all match.
               at.one(".- ");
               return at.digits(1, 4);
           }) ||
           tried([](Cursor& at) { return at.digits(1, 2) && at.one("-") && at.word(kEnglishMonths, true); }) ||
           tried([](Cursor& at) { return at.word(kEnglishMonths, true) && at.one("-") && at.digits(1, 4); });
}

// #NAME?, #ИМЯ?, Err:508
bool IsFormulaError(std::string_view text)
{
    for (std::string_view error : {"#NAME?", "#ИМЯ?", "#VALUE!", "#ЗНАЧ!", "#REF!", "#ССЫЛКА!", "#DIV/0!", "#NUM!",
                                   "#ЧИСЛО!", "#N/A", "#Н/Д", "#NULL!", "#ПУСТО!"})
        if (text == error)
            return true;
    // Seven bytes less the four of "Err:" leave exactly three digits.
    return text.size() == 7 && text.starts_with("Err:") && text.find_first_not_of(kDigits, 4) == std::string_view::npos;
}

// ####
bool IsHashes(std::string_view text)
{
    // Without the empty check an empty text would match, since the search finds no other character
    // in it either.
    return !text.empty() && text.find_first_not_of('#') == std::string_view::npos;
}

}  // namespace

std::string LikelySpreadsheetDamage(std::string_view utf8)
{
    // Every damage holds a digit or a hash and something else: most texts,
    // names and plain numbers, need no form tried.
    const bool hasDigit = utf8.find_first_of(kDigits) != std::string_view::npos;
    // The limit counts bytes, and a Cyrillic letter takes two. The last condition lets out texts
    // of digits alone, such as a phone number.
    if (utf8.size() > 64 || (!hasDigit && utf8.find('#') == std::string_view::npos) ||
        utf8.find_first_not_of(kDigits) == std::string_view::npos)
        return {};
    if (IsExponent(utf8))
        return "число в экспоненциальной записи: таблица приняла текст за число";
    if (IsDate(utf8))
        return "дата: таблица приняла текст вроде 1/2 за дату";
    if (IsFormulaError(utf8))
        return "ошибка формулы: таблица приняла текст, начинавшийся с «=», «+» или «-», за формулу";
    if (IsHashes(utf8))
        return "решётки: столбец был слишком узок для числа или даты";
    return {};
}

std::string_view WithoutLeadingZeros(std::string_view text)
{
    const std::size_t first = text.find_first_not_of('0');
    // A text of zeros alone keeps its last one: "007" gives "7", "000" gives "0", and an empty
    // text stays empty. The result points into the argument's characters, which must outlive it.
    return first == std::string_view::npos ? text.substr(text.empty() ? 0 : text.size() - 1) : text.substr(first);
}
