#pragma once

#include <string>
#include <string_view>

// The Russian ЙЦУКЕН and the Latin QWERTY layouts share their keys: a text
// typed with the wrong layout active is read back key by key. Windows-1251.
//
// Latin to Cyrillic: each blank-separated piece holding a Latin letter is
// read back whole, its punctuation keys included ("," is б, ";" ж, "[" х,
// "'" э, "#" №, "/" the full stop); pieces without one stay as typed, so
// that "Ktybyf, 12" keeps its comma while "Bdfyjd" becomes Иванов.
std::string LatinKeysToCyrillic(std::string_view text);
// Cyrillic to Latin, the same way: pieces holding a Cyrillic letter.
std::string CyrillicKeysToLatin(std::string_view text);

bool HasLatinLetter(std::string_view text) noexcept;
bool HasCyrillicLetter(std::string_view text) noexcept;
