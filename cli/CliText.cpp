/*
 * Converts texts and paths between Windows-1251, UTF-8 and the file system's form, and words the
 * reason a file cannot be read. Conversions to Windows-1251 fall back to the UTF-8 input when a
 * character does not fit, so no text is lost.
 */
#include "cli/CliText.h"

#include "cli/SystemReason.h"

#include "directory/Cp1251.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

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

std::string PathForMessage(const std::filesystem::path& path, bool pathsInCp1251)
{
    // The error_code overload does not throw; on failure the path is shown as it was given.
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    if (failed)
        absolute = path;
    const std::u8string name = absolute.lexically_normal().u8string();
    const std::string bytes(name.begin(), name.end());
    return pathsInCp1251 ? Cp1251ToUtf8(bytes) : bytes;
}

std::string WhyNotReadable(const std::filesystem::path& path)
{
    std::error_code failed;
    const std::filesystem::file_status status = std::filesystem::status(path, failed);
    if (failed)
        return SystemReason(failed);
    // Checked before opening, because on some systems fopen succeeds on a directory and only
    // reading fails.
    if (std::filesystem::is_directory(status))
        return SystemReason(std::make_error_code(std::errc::is_a_directory));
    if (!std::filesystem::is_regular_file(status))
        return "это не обычный файл";
    // Cleared so that an older error is not reported; EIO stands in if the failed open sets none.
    errno = 0;
#ifdef _WIN32
    std::FILE* file = _wfopen(path.c_str(), L"rb");
#else
    std::FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr)
        return SystemReason(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    std::fclose(file);
    return "файл не открылся";
}

std::string AsciiLowered(std::string_view text)
{
    std::string lowered(text);
    // Bytes of multibyte UTF-8 characters are all above 0x7F, so Cyrillic passes through
    // unchanged, whatever the locale.
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}
