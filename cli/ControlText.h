#pragma once

#include <string>
#include <string_view>

// A control character (C0 but tab and line feed, DEL, C1) printed to a
// terminal can move its cursor, clear it, recolour it or set its title: a
// text from a data file or a table is no order to the terminal, so such a
// character is shown as "\x1b" instead.

bool IsControl(char32_t codePoint) noexcept;

// "\x1b".
std::string VisibleControl(char32_t codePoint);

// A UTF-8 text with each control character shown; a line feed is kept.
std::string WithVisibleControls(std::string_view utf8);
