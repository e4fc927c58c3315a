#pragma once

#include "directory/SubscriberRecord.h"

#include <cstdint>
#include <string>
#include <string_view>

// Writes the data files' encoding; used by the sample generator and tests.
enum class PrefixForm {
    shortest,  // one byte below 255, else FF + 16-bit, else FF FF FF + 32-bit
    oneByte,
    word16,    // FF, then a 16-bit length (also below 255)
    dword32,   // FF FF FF, then a 32-bit length
};

void AppendUInt16(std::string& out, std::uint16_t value);
void AppendLength(std::string& out, std::uint32_t length, PrefixForm form = PrefixForm::shortest);
void AppendArchiveString(std::string& out, std::string_view cp1251, PrefixForm form = PrefixForm::shortest);
// FF FE FF, the length in 16-bit units in the given form, then UTF-16LE.
void AppendWideArchiveString(std::string& out, std::u16string_view text, PrefixForm form = PrefixForm::shortest);
// Every field in the shortest form, in file order.
void AppendRecord(std::string& out, const SubscriberRecord& record);
