#pragma once

#include "ui/SearchOptions.h"

#include "framework/Menu.h"

#include <windows.h>

// The results list's right-click menu: copy, copy phones, select all, save,
// and the search options, checked as they stand.
void FillResultsMenu(CMenu& menu, const SearchOptions& options);

// The options on the window's system menu, before its last two items (the
// separator and the About item, which stay last).
void InsertOptionItems(HMENU systemMenu, const SearchOptions& options);
void CheckOptionItems(HMENU menu, const SearchOptions& options);

// Turns the option of a command over; false for a command that is no option.
bool ToggleOption(SearchOptions& options, UINT command);

// Greys what cannot act on the list as it stands: copying with no row
// selected, selecting all and saving with no rows.
void EnableRowCommands(HMENU menu, int rows, int selectedRows);

// Where the menu opens from the keyboard (the context-menu key, Shift+F10):
// at the focused row, else the first selected one, brought into view; at
// the list's top left when no row is either.
POINT KeyboardMenuPoint(HWND list);
