/*
 * Turns the style and handle values into a class name, so calls with equal arguments share one
 * registration: the static list is searched first, then the classes known to Windows, and a new
 * class is registered last.
 */
#include "framework/Wnd.h"

#include <cwchar>
#include <list>
#include <string>

LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // Registered names live as long as the process; a list keeps them in place.
    static std::list<std::wstring> names;

    wchar_t name[96];
    std::swprintf(name, std::size(name), L"Kesto:%x:%p:%p:%p", classStyle, static_cast<void*>(cursor),
                  static_cast<void*>(background), static_cast<void*>(icon));
    for (const std::wstring& known : names)
        if (known == name)
            return known.c_str();

    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // A class already registered under this name is reused, as registering it twice would fail.
    if (!::GetClassInfoExW(instance, name, &existing)) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = classStyle;
        windowClass.lpfnWndProc = &StandardWndProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = cursor;
        windowClass.hbrBackground = background;
        windowClass.hIcon = icon;
        windowClass.lpszClassName = name;
        // On failure no name is stored, so a later call tries again.
        if (!::RegisterClassExW(&windowClass))
            return nullptr;
    }
    return names.emplace_back(name).c_str();
}
