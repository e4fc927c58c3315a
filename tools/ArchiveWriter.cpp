/*
 * Appends integers, length prefixes, strings and whole records to a byte string the caller owns,
 * low byte first. A string is a length prefix and then its characters; a wide one puts a marker
 * before the prefix and counts 16-bit units instead of bytes. Nothing already in the output is
 * touched, so the order of calls is the order of the bytes.
 */
#include "tools/ArchiveWriter.h"

#include "directory/RecordSchema.h"

#include <stdexcept>

namespace {

void AppendUInt32(std::string& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

std::uint32_t CheckedLength(std::size_t length)
{
    if (length > 0xFFFFFFFFu)
        throw std::length_error("archive string longer than a 32-bit length");
    return static_cast<std::uint32_t>(length);
}

}  // namespace

void AppendUInt16(std::string& out, std::uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void AppendLength(std::string& out, std::uint32_t length, PrefixForm form)
{
    // Length 254 takes one byte, 255 to 65533 take FF and two bytes, and 65534 upward takes FF FF
    // FF and four.
    if (form == PrefixForm::shortest)
        form = length < 0xFF ? PrefixForm::oneByte : length < 0xFFFE ? PrefixForm::word16 : PrefixForm::dword32;
    switch (form) {
    case PrefixForm::oneByte:
        // A single byte of 255 would be FF, which begins the longer forms.
        if (length >= 0xFF)
            throw std::invalid_argument("a one-byte length must be below 255");
        out.push_back(static_cast<char>(length));
        return;
    case PrefixForm::word16:
        // 0xFFFE and 0xFFFF are the wide marker and the escape to 32 bits.
        if (length >= 0xFFFE)
            throw std::invalid_argument("a 16-bit length must be below 0xFFFE");
        out.push_back('\xFF');
        AppendUInt16(out, static_cast<std::uint16_t>(length));
        return;
    case PrefixForm::dword32:
    case PrefixForm::shortest:
        out.append("\xFF\xFF\xFF", 3);
        AppendUInt32(out, length);
        return;
    }
}

void AppendArchiveString(std::string& out, std::string_view cp1251, PrefixForm form)
{
    AppendLength(out, CheckedLength(cp1251.size()), form);
    out.append(cp1251);
}

void AppendWideArchiveString(std::string& out, std::u16string_view text, PrefixForm form)
{
    // Three units with a one-byte prefix give FF FE FF 03 and then six bytes.
    out.append("\xFF\xFE\xFF", 3);
    AppendLength(out, CheckedLength(text.size()), form);
    for (char16_t unit : text)
        AppendUInt16(out, static_cast<std::uint16_t>(unit));
}

void AppendRecord(std::string& out, const SubscriberRecord& record)
{
    for (const FieldInfo& field : kRecordFields) {
        if (field.type == FieldType::number16)
            AppendUInt16(out, record.*field.number);
        else
            AppendArchiveString(out, record.*field.text);
    }
}
