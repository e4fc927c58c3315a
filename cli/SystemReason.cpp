/*
 * Finds the system's own wording for an error code and falls back to the standard library's
 * message when there is none. Each platform has its own Translated, which returns an empty string
 * for "no wording"; SystemReason relies on that to choose the fallback. Windows goes through a
 * system error number and FormatMessageW, other systems through strerror_l with a temporary
 * locale.
 */
#include "cli/SystemReason.h"

#ifdef _WIN32
#include <windows.h>

#include <cerrno>
#else
#include <locale.h>
#include <string.h>
#endif

namespace {

#ifdef _WIN32

// The C run-time's numbers of the errors kesto-cli meets, as the system's.
DWORD SystemErrorOf(const std::error_code& error)
{
    // Values of the system category are Windows error numbers already; the rest are read as errno
    // values.
    if (error.category() == std::system_category())
        return static_cast<DWORD>(error.value());
    switch (error.value()) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case EACCES: return ERROR_ACCESS_DENIED;
    case ENOSPC: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EEXIST: return ERROR_FILE_EXISTS;
    case EPIPE: return ERROR_NO_DATA;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ENOTDIR: return ERROR_DIRECTORY;
    // 0 stands for "no counterpart" and makes Translated return nothing.
    default: return 0;
    }
}

std::string Translated(const std::error_code& error)
{
    const DWORD code = SystemErrorOf(error);
    if (code == 0)
        return {};
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the cast
    // pointer, so LocalFree must release it. IGNORE_INSERTS leaves placeholders such as %1 alone,
    // as no arguments are passed.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide(text != nullptr ? text : L"", length);
    LocalFree(text);
    // System messages end in a full stop and a line break, which would split the one-line message
    // the reason is put into.
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' || wide.back() == L' ' || wide.back() == L'.'))
        wide.pop_back();
    if (wide.empty())
        return {};
    // The first call only measures. The length is passed explicitly, so no terminating zero is
    // counted.
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

#else

// The user's message language with UTF-8 characters, whatever the
// terminal's codeset: the tool's messages are UTF-8 inside. A locale that is
// not installed still leaves LANGUAGE to choose the language.
class MessageLocale {
public:
    MessageLocale()
    {
        // An empty name takes the language from the environment; it fails when that locale is not
        // installed.
        locale_t messages = newlocale(LC_MESSAGES_MASK, "", locale_t{});
        if (messages == locale_t{})
            messages = newlocale(LC_MESSAGES_MASK, "C.UTF-8", locale_t{});
        if (messages == locale_t{})
            return;
        // On success newlocale takes over messages, which must then not be freed separately; on
        // failure it leaves it untouched, hence the freelocale below.
        locale_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
        if (locale_ == locale_t{})
            freelocale(messages);
    }
    ~MessageLocale()
    {
        if (locale_ != locale_t{})
            freelocale(locale_);
    }
    // A copy would free the same locale twice.
    MessageLocale(const MessageLocale&) = delete;
    MessageLocale& operator=(const MessageLocale&) = delete;

    locale_t get() const noexcept { return locale_; }

private:
    locale_t locale_{};
};

std::string Translated(const std::error_code& error)
{
    // Other categories number their errors differently, so strerror_l would describe an unrelated
    // one.
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return {};
    const MessageLocale locale;
    if (locale.get() == locale_t{})
        return {};
    // The text is copied into the returned string before the locale is freed.
    return strerror_l(error.value(), locale.get());
}

#endif

}  // namespace

std::string SystemReason(const std::error_code& error)
{
    std::string reason = Translated(error);
    return reason.empty() ? error.message() : reason;
}
