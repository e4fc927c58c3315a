#pragma once

#include <cstddef>
#include <cstring>

// Overlapping moves: most directory texts are short, and a few fixed-size
// moves, which may overlap, replace a call to memcpy. With the trimming
// test and the stores left uninitialised, that took the load (then field by
// field for every record) from 1851 to 1203 µs; today it serves the records
// the decoder's runs decline and the appends of whole records.
inline void CopyShortText(char* to, const char* from, std::size_t n) noexcept
{
    if (n >= 16 && n <= 32) {
        std::memcpy(to, from, 16);
        std::memcpy(to + n - 16, from + n - 16, 16);
    } else if (n >= 8 && n < 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 32) {
        std::memcpy(to, from, n);
    }
}
