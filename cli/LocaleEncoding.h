#pragma once

#include "cli/CliOptions.h"

#include <string>
#include <string_view>

// The terminal's encoding as the locale names it: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty, e.g. "ru_RU.CP1251". Its
// codeset, case-blind, is Windows-1251 for CP1251 or WINDOWS-1251 and UTF-8
// for anything else, an unset locale and "C" included.
TextEncoding EncodingOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

// The same from the process's environment.
TextEncoding LocaleEncoding();

// The codeset the locale names when it is neither UTF-8 nor Windows-1251
// (KOI8-R, for "ru_RU.KOI8-R"); empty for those two, for "C" and for none.
std::string OtherCodesetOfLocale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);
std::string LocaleOtherCodeset();
