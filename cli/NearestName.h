#pragma once

#include <span>
#include <string_view>

// The candidate a misspelt name most likely meant: the nearest by edit
// distance (a swap of two neighbours counts as one edit), when it is close
// enough to be a slip rather than another word; empty otherwise.
std::string_view NearestName(std::string_view typed, std::span<const std::string_view> candidates);

// The nearest candidate however far it is, for a name that must be one of
// them; empty only when there are none. Bytes: Windows-1251 letters are one each.
std::string_view ClosestName(std::string_view typed, std::span<const std::string_view> candidates);
