#pragma once

// Call inside a catch block: shows the exception's description (what(),
// UTF-8) in an error box with the stop icon. Never throws.
void ReportCurrentException() noexcept;
