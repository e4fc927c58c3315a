/*
 * Replaces a file in one step and turns system error codes into text. The bytes go to a temporary
 * file in the target's folder and are flushed to disk, and that file is then renamed over the
 * target. If a step fails, its error code is returned and the temporary file is deleted.
 */
#include "framework/WholeFile.h"

#include <filesystem>
#include <memory>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const noexcept { ::CloseHandle(handle); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

DWORD WriteAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        // WriteFile takes a 32-bit count, so data goes in pieces of at most 1 GiB: 2.5 GiB is
        // offered as 1, 1 and 0.5.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
            return ::GetLastError();
        bytes.remove_prefix(written);
    }
    return ::FlushFileBuffers(file) ? ERROR_SUCCESS : ::GetLastError();
}

}  // namespace

DWORD WriteWholeFile(const std::wstring& path, std::string_view bytes)
{
    // The same folder normally means the same volume, which the move needs, as its flags do not
    // allow copying.
    std::wstring folder = std::filesystem::path(path).parent_path().wstring();
    if (folder.empty())
        folder = L".";
    wchar_t part[MAX_PATH + 1] = {};
    // The 0 makes the system pick an unused name and create the file, which CREATE_ALWAYS then
    // opens emptied.
    if (!::GetTempFileNameW(folder.c_str(), L"kes", 0, part))
        return ::GetLastError();
    DWORD error = ERROR_SUCCESS;
    {
        // The block closes this handle before the move; it is opened without sharing, so the
        // rename would fail while it is open.
        FileHandle file(::CreateFileW(part, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE) {
            // INVALID_HANDLE_VALUE is not null, so the unique_ptr would try to close it.
            file.release();
            error = ::GetLastError();
        } else {
            error = WriteAll(file.get(), bytes);
        }
    }
    if (error == ERROR_SUCCESS && !::MoveFileExW(part, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = ::GetLastError();
    if (error != ERROR_SUCCESS)
        ::DeleteFileW(part);
    return error;
}

std::wstring SystemErrorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = length ? std::wstring(text, length) : L"ошибка " + std::to_wstring(error);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return message;
}
