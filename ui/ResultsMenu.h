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
