/*
 * Copies a string into a movable global block, which is filled before the clipboard is opened,
 * then empties the clipboard and hands the block over. On an early return the two scope objects
 * free the block and close the clipboard.
 */
#include "framework/Clipboard.h"

#include <cstring>
#include <memory>

namespace {

struct GlobalFreer {
    void operator()(void* memory) const noexcept { ::GlobalFree(memory); }
};
using GlobalMemory = std::unique_ptr<void, GlobalFreer>;

// The clipboard is open for the life of the object.
class OpenClipboardScope {
public:
    explicit OpenClipboardScope(HWND owner) noexcept : open_(::OpenClipboard(owner) != 0) {}
    ~OpenClipboardScope()
    {
        // Closes only what this object opened; after a failed open another window may hold the
        // clipboard.
        if (open_)
            ::CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    explicit operator bool() const noexcept { return open_; }

private:
    bool open_;
};

}  // namespace

BOOL SetClipboardText(HWND owner, std::wstring_view text)
{
    // One more unit for the terminator CF_UNICODETEXT needs: 5 characters take 12 bytes.
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory)
        return FALSE;
    auto* units = static_cast<wchar_t*>(::GlobalLock(memory.get()));
    if (!units)
        return FALSE;
    std::memcpy(units, text.data(), text.size() * sizeof(wchar_t));
    units[text.size()] = L'\0';
    ::GlobalUnlock(memory.get());

    OpenClipboardScope clipboard(owner);
    if (!clipboard || !::EmptyClipboard())
        return FALSE;
    // On failure the block is still ours and is freed, but the old contents are already gone.
    if (!::SetClipboardData(CF_UNICODETEXT, memory.get()))
        return FALSE;
    memory.release();  // the clipboard owns it now
    return TRUE;
}
