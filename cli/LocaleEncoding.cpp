/*
 * Chooses cp1251 when the locale's codeset names it and utf8 otherwise, and can report a codeset
 * that is neither. The functions taking three texts decide; those without parameters pass them the
 * environment's values.
 */
#include "cli/LocaleEncoding.h"

#include "cli/CliText.h"

#include <cstdlib>
#include <string>

namespace {

// The codeset part of the locale that counts, as written; empty when none.
std::string_view CodesetOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang)
{
    // The first non-empty value counts even if it has no codeset: "C" in LC_ALL hides
    // "ru_RU.CP1251" in LANG.
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    // language_TERRITORY.codeset@modifier
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos)
        return {};
    // In "ru_RU.CP1251@x" the dot is at 5 and the '@' at 12, which leaves 6 characters. Without
    // '@' the count is huge and substr cuts it to the end.
    return locale.substr(dot + 1, locale.find('@', dot) - dot - 1);
}

bool IsCp1251(const std::string& lowered)
{
    return lowered == "cp1251" || lowered == "windows-1251" || lowered == "windows1251";
}

bool IsUtf8(const std::string& lowered)
{
    return lowered == "utf-8" || lowered == "utf8";
}

std::string_view Variable(const char* name)
{
    // getenv gives null for an unset variable, from which a string_view must not be built.
    const char* value = std::getenv(name);
    return std::string_view(value ? value : "");
}

}  // namespace

TextEncoding EncodingOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang)
{
    return IsCp1251(AsciiLowered(CodesetOfLocale(lcAll, lcCtype, lang))) ? TextEncoding::cp1251 : TextEncoding::utf8;
}

TextEncoding LocaleEncoding()
{
    return EncodingOfLocale(Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG"));
}

std::string OtherCodesetOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang)
{
    // Kept as written for the result; only the comparison uses lower case.
    const std::string codeset(CodesetOfLocale(lcAll, lcCtype, lang));
    const std::string lowered = AsciiLowered(codeset);
    return codeset.empty() || IsUtf8(lowered) || IsCp1251(lowered) ? std::string() : codeset;
}

std::string LocaleOtherCodeset()
{
    return OtherCodesetOfLocale(Variable("LC_ALL"), Variable("LC_CTYPE"), Variable("LANG"));
}
