/*
 * Turns the exception being handled into a message box by throwing it again and sorting it by
 * type.
 */
#include "framework/HandlerErrors.h"

#include "framework/MessageBox.h"

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

namespace {

std::wstring Utf8ToWide(std::string_view text)
{
    // MultiByteToWideChar fails for a length of zero, so empty text returns early.
    if (text.empty())
        return {};
    // The first call only measures; the length is explicit, so no terminator is counted.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

void ReportCurrentException() noexcept
{
    try {
        try {
            // With no exception active, this would end the program through std::terminate.
            throw;
        } catch (const std::exception& error) {
            AfxMessageBox(Utf8ToWide(error.what()).c_str(), MB_OK | MB_ICONSTOP);
        } catch (...) {
            AfxMessageBox(L"Unknown error.", MB_OK | MB_ICONSTOP);
        }
    } catch (...) {
        // Out of memory while reporting: the box cannot be shown.
    }
}
