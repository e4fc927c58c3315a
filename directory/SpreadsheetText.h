#pragma once

#include <string_view>

// A csv field that begins with =, +, -, @, a tab or a carriage return is
// taken by spreadsheets for a formula (=HYPERLINK(…) becomes a live link):
// such a field is written after an apostrophe, which they show as text, and
// read back without it. A field that itself begins with an apostrophe gets
// one more, so that every text comes back as it was.

inline constexpr char kTextMark = '\'';

// The characters after which a spreadsheet reads a formula, and the mark itself.
inline bool StartsLikeFormula(std::string_view field) noexcept
{
    return !field.empty() && std::string_view("=+-@\t\r'").find(field.front()) != std::string_view::npos;
}

// Whether the writer puts kTextMark before the field.
inline bool NeedsTextMark(std::string_view field) noexcept
{
    return StartsLikeFormula(field);
}

// The field as it was before the writer marked it.
inline std::string_view WithoutTextMark(std::string_view field) noexcept
{
    if (field.size() >= 2 && field.front() == kTextMark && StartsLikeFormula(field.substr(1)))
        field.remove_prefix(1);
    return field;
}
