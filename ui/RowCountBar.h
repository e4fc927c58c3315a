#pragma once

#include <windows.h>

#include <string>

// How many rows the list holds, written in the progress bar while it stands
// idle at 0: where a search shows its progress, it then shows what it found.
// Nothing of the window's own texts changes. The bar's text is the whole
// "27135 записей" where that fits in it, the number alone where it does not.
class CRowCountBar {
public:
    CRowCountBar() = default;
    ~CRowCountBar();
    CRowCountBar(const CRowCountBar&) = delete;
    CRowCountBar& operator=(const CRowCountBar&) = delete;

    void Attach(HWND bar);
    void Show(int rows);

    // What is written: the whole text and the number alone.
    const std::wstring& text() const noexcept { return text_; }
    const std::wstring& number() const noexcept { return number_; }

private:
    static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR self);
    void Write(HWND bar) const;

    HWND bar_ = nullptr;
    std::wstring text_;
    std::wstring number_;
};
