#include "cli/LocaleEncoding.h"

#include "cli/CliText.h"

#include <cstdlib>
#include <string>

TextEncoding EncodingOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang)
{
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    // language_TERRITORY.codeset@modifier
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos)
        return TextEncoding::utf8;
    const std::string codeset = AsciiLowered(locale.substr(dot + 1, locale.find('@', dot) - dot - 1));
    if (codeset == "cp1251" || codeset == "windows-1251" || codeset == "windows1251")
        return TextEncoding::cp1251;
    return TextEncoding::utf8;
}

TextEncoding LocaleEncoding()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value ? value : "");
    };
    return EncodingOfLocale(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG"));
}
