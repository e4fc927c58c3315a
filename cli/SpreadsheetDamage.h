#pragma once

#include <string>
#include <string_view>

// Texts that a spreadsheet evidently made of what it was given: a number in
// exponent form (1.00E+05), a date (01/02/26 for a house 1/2), a formula's
// error (#NAME? for a name that began with "="). The likely cause, in a few
// Russian words, or empty when the text looks like a person's.
std::string LikelySpreadsheetDamage(std::string_view utf8);

// The text that a spreadsheet, taking it for a number, leaves of one with
// leading zeros ("012345" -> "12345"); the text itself when it has none.
std::string_view WithoutLeadingZeros(std::string_view text);
