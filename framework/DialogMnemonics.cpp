#include "framework/DialogMnemonics.h"

#include <string>
#include <vector>

namespace {

std::wstring ClassOf(HWND window)
{
    wchar_t name[32] = {};
    ::GetClassNameW(window, name, 32);
    return name;
}

wchar_t UpperCase(wchar_t letter)
{
    // CharUpperW takes a single character in the low word of its argument.
    return static_cast<wchar_t>(reinterpret_cast<UINT_PTR>(::CharUpperW(reinterpret_cast<LPWSTR>(UINT_PTR{letter}))));
}

// The letter after a lone "&" in a label's or a button's text, or 0.
wchar_t MnemonicOf(HWND control)
{
    const std::wstring kind = ClassOf(control);
    const LONG_PTR style = ::GetWindowLongPtrW(control, GWL_STYLE);
    if (kind == L"Static" ? (style & SS_NOPREFIX) != 0 || (style & SS_TYPEMASK) == SS_ICON : kind != L"Button")
        return 0;
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&')
            continue;
        if (text[i + 1] != L'&')
            return text[i + 1];
        ++i;  // "&&" is an ampersand
    }
    return 0;
}

bool Usable(HWND control)
{
    return ::IsWindowVisible(control) && ::IsWindowEnabled(control);
}

// The dialog's own control that holds the window, or null.
HWND ControlOf(HWND dialog, HWND window)
{
    while (window && ::GetParent(window) != dialog)
        window = ::GetParent(window);
    return window;
}

// The controls marked with the letter; after the focused one first, so that
// a letter marked twice goes from one to the next.
HWND FindMarked(HWND dialog, wchar_t letter)
{
    std::vector<HWND> marked;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (Usable(child) && MnemonicOf(child) != 0 && UpperCase(MnemonicOf(child)) == UpperCase(letter))
            marked.push_back(child);
    if (marked.empty())
        return nullptr;
    const HWND focused = ControlOf(dialog, ::GetFocus());
    for (std::size_t i = 0; i < marked.size(); ++i)
        if (marked[i] == focused)
            return marked[(i + 1) % marked.size()];
    return marked.front();
}

// A character typed as such (VK_PACKET: an on-screen keyboard, an input
// method, a test) comes out of Wine's translation with Alt's flag in it:
// 0x2422 for Alt+Т. A symbol that is a letter without that flag is read as
// the letter.
wchar_t TypedCharacter(const MSG& message)
{
    const auto character = static_cast<wchar_t>(message.wParam);
    const auto unflagged = static_cast<wchar_t>(character & ~wchar_t{KF_ALTDOWN});
    if (character != unflagged && !::IsCharAlphaNumericW(character) && ::IsCharAlphaNumericW(unflagged))
        return unflagged;
    return character;
}

void Focus(HWND dialog, HWND control)
{
    ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

}  // namespace

bool HandleMnemonic(HWND dialog, const MSG& message)
{
    if (message.message != WM_SYSCHAR || !dialog || (message.hwnd != dialog && !::IsChild(dialog, message.hwnd)))
        return false;
    const HWND control = FindMarked(dialog, TypedCharacter(message));
    if (!control)
        return false;
    const LONG_PTR kind = ::GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    if (ClassOf(control) == L"Static" || kind == BS_GROUPBOX) {
        if (HWND next = ::GetNextDlgTabItem(dialog, control, FALSE))
            Focus(dialog, next);
        return true;
    }
    Focus(dialog, control);
    ::SendMessageW(control, BM_CLICK, 0, 0);
    return true;
}
