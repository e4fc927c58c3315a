/*
 * Builds and updates the results menu and the option items of the system menu. One table ties each
 * option's command to its label and its flag, and filling, checking and toggling all walk it.
 * Toggling changes only the flag, so a menu that already exists keeps its old check marks until
 * CheckOptionItems runs on it.
 */
#include "ui/ResultsMenu.h"

#include "ui/ResultsCommands.h"

#include <commctrl.h>

#include <array>

namespace {

struct OptionItem {
    UINT id;
    const wchar_t* text;
    // A pointer to member lets the constant table name a flag without being bound to one
    // SearchOptions object.
    bool SearchOptions::*flag;
};
constexpr std::array<OptionItem, 4> kOptionItems{{
    {IDM_FORGIVING, L"Нечёткий поиск", &SearchOptions::forgiving},
    {IDM_IGNORE_CASE, L"Без учёта регистра", &SearchOptions::ignoreCase},
    {IDM_YO_AS_YE, L"Ё = Е", &SearchOptions::yoAsYe},
    {IDM_SEARCH_AS_YOU_TYPE, L"Искать при вводе", &SearchOptions::searchAsYouType},
}};

}  // namespace

void FillResultsMenu(CMenu& menu, const SearchOptions& options)
{
    menu.AppendItem(IDM_COPY_ROWS, L"Копировать\tCtrl+C");
    menu.AppendItem(IDM_COPY_PHONES, L"Копировать телефон");
    menu.AppendItem(IDM_SELECT_ALL, L"Выделить всё\tCtrl+A");
    menu.AppendItem(IDM_SAVE_RESULTS, L"Сохранить результаты…");
    menu.AppendSeparator();
    for (const OptionItem& item : kOptionItems)
        menu.AppendItem(item.id, item.text, options.*item.flag);
}

void InsertOptionItems(HMENU systemMenu, const SearchOptions& options)
{
    const int count = ::GetMenuItemCount(systemMenu);
    // Also catches the -1 of a failed count; below two, the subtraction would wrap to a huge
    // position.
    if (count < 2)
        return;
    // With 7 items the separator goes in at 5 and the options at 6 to 9, pushing the former last
    // two to 10 and 11.
    UINT position = static_cast<UINT>(count - 2);
    ::InsertMenuW(systemMenu, position++, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    for (const OptionItem& item : kOptionItems)
        ::InsertMenuW(systemMenu, position++, MF_BYPOSITION | MF_STRING, item.id, item.text);
    CheckOptionItems(systemMenu, options);
}

void CheckOptionItems(HMENU menu, const SearchOptions& options)
{
    for (const OptionItem& item : kOptionItems)
        ::CheckMenuItem(menu, item.id, MF_BYCOMMAND | (options.*item.flag ? MF_CHECKED : MF_UNCHECKED));
}

bool ToggleOption(SearchOptions& options, UINT command)
{
    for (const OptionItem& item : kOptionItems) {
        if (item.id == command) {
            options.*item.flag = !(options.*item.flag);
            return true;
        }
    }
    return false;
}

void EnableRowCommands(HMENU menu, int rows, int selectedRows)
{
    const auto enable = [menu](UINT id, bool can) {
        ::EnableMenuItem(menu, id, MF_BYCOMMAND | (can ? MF_ENABLED : MF_GRAYED));
    };
    enable(IDM_COPY_ROWS, selectedRows > 0);
    enable(IDM_COPY_PHONES, selectedRows > 0);
    enable(IDM_SELECT_ALL, rows > 0);
    enable(IDM_SAVE_RESULTS, rows > 0);
}

POINT KeyboardMenuPoint(HWND list)
{
    // Starting from -1 puts row 0 within the search.
    int row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    if (row < 0)
        row = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    POINT at{0, 0};
    RECT rect{};
    // The message reads from left which part of the row is wanted, then overwrites the whole
    // rectangle with the answer.
    rect.left = LVIR_LABEL;
    // Scrolling comes first because it moves the row's rectangle. If either message fails, the
    // point stays at the client origin.
    if (row >= 0 && ::SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(row), FALSE) &&
        ::SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect)))
        at = {rect.left, rect.bottom};
    ::ClientToScreen(list, &at);
    return at;
}
