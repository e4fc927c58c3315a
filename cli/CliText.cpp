#include "cli/CliText.h"

#include "directory/Cp1251.h"

std::string EncodeText(std::string_view cp1251, TextEncoding encoding)
{
    return encoding == TextEncoding::cp1251 ? std::string(cp1251) : Cp1251ToUtf8(cp1251);
}

std::string EncodeMessage(std::string_view utf8, TextEncoding encoding)
{
    std::string cp1251;
    if (encoding == TextEncoding::cp1251 && Utf8ToCp1251(utf8, cp1251))
        return cp1251;
    return std::string(utf8);
}

std::filesystem::path PathFromArgument(std::string_view utf8, bool pathsInCp1251)
{
    std::string cp1251;
    if (pathsInCp1251 && Utf8ToCp1251(utf8, cp1251))
        return std::filesystem::path(cp1251);
    // On Windows a u8string is taken as UTF-8; elsewhere its bytes are the name.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
