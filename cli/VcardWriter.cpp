/*
 * Turns directory records into vCards, gathered in a string and written to the stream in blocks.
 * For each index, Card takes the record's Windows-1251 fields, converts them to UTF-8, escapes the
 * text values and passes each property through Line, which folds and ends it. Escaping comes
 * before folding, so that the width counts the bytes really written. IsPersonName decides between
 * the person's and the organisation's form.
 */
#include "cli/VcardWriter.h"

#include "cli/ControlText.h"

#include "directory/Cp1251.h"
#include "directory/RecordTable.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    // Runs of blanks count as one separator, and blanks at either end give no empty word. The
    // views point into text, which must outlive them.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// A text value in UTF-8: backslash, comma, semicolon and line ends escaped
// (RFC 6350 3.4); a control character, which no value may hold, shown.
std::string Escaped(std::string_view utf8)
{
    std::string out;
    for (const char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case ',': out += "\\,"; break;
        case ';': out += "\\;"; break;
        case '\n': out += "\\n"; break;
        // Dropped, so that CRLF becomes a single \n escape.
        case '\r': break;
        default: out += c;
        }
    }
    return WithVisibleControls(out);
}

// A content line, folded so that no line passes 75 bytes, never inside a
// UTF-8 character (RFC 6350 3.2).
void Line(std::string& out, std::string_view line)
{
    constexpr std::size_t kMost = 75;
    std::size_t width = 0;
    for (std::size_t at = 0; at < line.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(line[at]);
        // The lead byte alone gives the character's length, so the text must already be valid
        // UTF-8.
        if (lead >= 0xC0)
            length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        // At width 74 a two-byte letter would make 76, so it moves whole to the next line. The
        // blank that marks a continuation counts as that line's first byte.
        if (width + length > kMost) {
            out += "\r\n ";
            width = 1;
        }
        out.append(line.substr(at, length));
        width += length;
        at += length;
    }
    out += "\r\n";
}

// The phone's digits, for a tel: URI; nothing when it has none.
std::string TelUri(std::string_view phone)
{
    std::string digits;
    for (const char c : phone)
        if ((c >= '0' && c <= '9') || c == '+' || c == '-')
            digits += c;
    // "12-34 56" gives "tel:12-3456"; a lone "-" gives nothing, and Card then leaves TEL out.
    return digits.find_first_of("0123456789") == std::string::npos ? std::string() : "tel:" + digits;
}

// "Гагарина, д. 17а, к. 2, кв. 15", UTF-8: the street address with the parts
// there are, without the list's blanks.
std::string StreetAddress(DirectoryView directory, std::size_t index)
{
    const RecordTable& records = directory.records;
    std::string address = Cp1251ToUtf8(directory.streets.nameAt(records.streetIndex(index)));
    const std::string_view house = records.text(TextField::house, index);
    const std::string_view suffix = records.text(TextField::houseSuffix, index);
    const std::string_view building = records.text(TextField::building, index);
    const auto part = [&](std::string_view prefix, std::string_view cp1251) {
        // The separator depends on what is already there, so a record with no street name doesn't
        // begin with a comma.
        address += (address.empty() ? "" : ", ") + std::string(prefix) + Cp1251ToUtf8(cp1251);
    };
    // House and suffix are joined without a blank: "17" and "а" give "17а".
    if (!house.empty() || !suffix.empty())
        part("д. ", std::string(house) + std::string(suffix));
    if (!building.empty() && building != "0")  // "0" is no building
        part("к. ", building);
    if (const std::uint16_t apartment = records.apartment(index); apartment != 0)
        part("кв. ", std::to_string(apartment));
    return address;
}

void Card(std::string& out, DirectoryView directory, std::size_t index)
{
    const RecordTable& records = directory.records;
    const std::string_view name = records.text(TextField::name, index);
    Line(out, "BEGIN:VCARD");
    Line(out, "VERSION:4.0");
    if (IsPersonName(name)) {
        const std::vector<std::string_view> words = Words(name);
        Line(out, "FN:" + Escaped(Cp1251ToUtf8(name)));
        // Indexing is safe only because IsPersonName demands exactly three words. Each word is
        // escaped by itself, so the bare semicolons stay separators of N's five components; the
        // last two, prefixes and suffixes, are empty.
        Line(out, "N:" + Escaped(Cp1251ToUtf8(words[0])) + ";" + Escaped(Cp1251ToUtf8(words[1])) + ";" +
                      Escaped(Cp1251ToUtf8(words[2])) + ";;");
    } else {
        Line(out, "KIND:org");
        Line(out, "FN:" + Escaped(Cp1251ToUtf8(name)));
        Line(out, "ORG:" + Escaped(Cp1251ToUtf8(name)));
    }
    if (const std::string tel = TelUri(records.text(TextField::phone, index)); !tel.empty())
        Line(out, "TEL;VALUE=uri;TYPE=voice:" + tel);
    // ADR has seven components and the street is the third: two semicolons before it, four after.
    // Escaping turns the address's own commas into "\,", since a bare one would split the
    // component into a list.
    Line(out, "ADR:;;" + Escaped(StreetAddress(directory, index)) + ";;;;");
    Line(out, "END:VCARD");
}

}  // namespace

bool IsPersonName(std::string_view cp1251)
{
    const std::vector<std::string_view> words = Words(cp1251);
    if (words.size() != 3)
        return false;
    // The endings below are UTF-8 literals, so the word is converted before comparing. Case
    // matters: a patronymic in capitals doesn't match.
    const std::string last = Cp1251ToUtf8(words[2]);
    for (const std::string_view ending : {"вич", "вна", "чна"})
        if (last.ends_with(ending))
            return true;
    return false;
}

void WriteVcards(std::ostream& out, DirectoryView directory, std::span<const std::uint16_t> indices)
{
    std::string cards;
    for (const std::uint16_t index : indices) {
        Card(cards, directory, index);
        // Cards go out in blocks of about 64 KiB, which bounds the memory however many records are
        // asked for.
        if (cards.size() >= (1u << 16)) {
            out.write(cards.data(), static_cast<std::streamsize>(cards.size()));
            cards.clear();
        }
    }
    out.write(cards.data(), static_cast<std::streamsize>(cards.size()));
}
