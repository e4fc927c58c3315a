#pragma once

#include <string_view>

// Optimal string alignment distance: insertions, deletions, substitutions
// and swaps of two neighbouring bytes, each one edit. Returns the distance
// when it is at most `budget`, otherwise budget + 1; texts longer than 63
// bytes are compared for equality only.
unsigned BoundedEditDistance(std::string_view a, std::string_view b, unsigned budget) noexcept;
