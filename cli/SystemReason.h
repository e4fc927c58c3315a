#pragma once

#include <string>
#include <system_error>

// The system's words for an error, in UTF-8 and in the user's language where
// the system has them: the C library's translations (LC_MESSAGES, LANGUAGE)
// on Linux, FormatMessage in the user's language on Windows; else the
// error's own English text.
std::string SystemReason(const std::error_code& error);
