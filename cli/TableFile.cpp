#include "cli/TableFile.h"

#include "cli/XlsxFile.h"

#include "directory/Cp1251.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeMark = "\xFF\xFE";
constexpr std::string_view kUtf16BeMark = "\xFE\xFF";
std::string WhatImportReads()
{
    return XlsxAvailable() ? "import читает csv (kesto-cli dump --format csv) или книгу xlsx"
                           : "import читает csv (kesto-cli dump --format csv)";
}

// The length of the UTF-8 sequence at the start of text, 0 when it is none.
std::size_t Utf8SequenceLength(std::string_view text)
{
    // The text must not be empty: the first byte is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    // 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms, and 0xF5
    // upwards would pass U+10FFFF, so none of them may lead.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead < 0xE0 ? 2 : lead >= 0xE0 && lead < 0xF0 ? 3
                                       : lead >= 0xF0 && lead < 0xF5  ? 4
                                                                      : 0;
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((lead == 0xE0 && byte(1) < 0xA0) || (lead == 0xED && byte(1) >= 0xA0) || (lead == 0xF0 && byte(1) < 0x90) ||
        (lead == 0xF4 && byte(1) >= 0x90))
        return 0;
    return length;
}

// How much of a text reads as UTF-8: its letters beyond ASCII, the bytes
// that are no part of any sequence, and where the first of those is.
struct Utf8Tally {
    std::size_t wideLetters = 0;
    std::size_t strayBytes = 0;
    std::size_t firstStray = 0;
};

Utf8Tally TallyUtf8(std::string_view text)
{
    Utf8Tally tally;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        if (length == 0) {
            if (tally.strayBytes++ == 0)
                tally.firstStray = at;
            ++at;
            continue;
        }
        tally.wideLetters += length > 1;
        at += length;
    }
    return tally;
}

// Windows-1251 text makes few UTF-8 letters by chance (a capital before ё
// does), and a stray byte for nearly every letter of its own: a text with
// far more UTF-8 letters than stray bytes is UTF-8 with a few bytes of
// another encoding mixed in.
bool MostlyUtf8(const Utf8Tally& tally)
{
    return tally.strayBytes * 8 < tally.wideLetters;
}

// "строка 12, знак 7": where the stray byte stands, as an editor counts.
std::string StrayPlace(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    const std::size_t lineStart = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
    const std::size_t line = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n')) + 1;
    std::size_t column = 1;
    for (std::size_t at = lineStart; at < offset;) {
        const std::size_t length = Utf8SequenceLength(text.substr(at));
        at += length == 0 ? 1 : length;
        ++column;
    }
    return "строка " + std::to_string(line) + ", знак " + std::to_string(column);
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+0416 gives 0xC0 | 0x10 = 0xD0, then 0x80 | 0x16 = 0x96.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 after its mark, as "Unicode text" is saved; false on a lone surrogate or an odd byte.
bool Utf16ToUtf8(std::string_view bytes, bool bigEndian, std::string& out)
{
    if (bytes.size() % 2 != 0)
        return false;
    // Reads two bytes at i; the even size checked above keeps i + 1 in range.
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate is legal only after a high one, and the pair is consumed together below.
        if (c >= 0xDC00 && c < 0xE000)
            return false;
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 2 >= bytes.size())
                return false;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        AppendUtf8(out, c);
    }
    return true;
}

std::string_view FirstLine(std::string_view text)
{
    // Without a line end, find_first_of returns npos and substr yields the whole text.
    return text.substr(0, text.find_first_of("\r\n"));
}

bool StartsWithDigit(std::string_view text)
{
    return !text.empty() && std::isdigit(static_cast<unsigned char>(text.front()));
}

// A row of separators and nothing else, as a spreadsheet saves an empty row.
bool IsBlank(const CsvRow& row)
{
    return std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return f.empty(); });
}

TableRows Refused(std::string_view name, const std::string& what)
{
    return {{}, std::string(name) + ": " + what};
}

// Spreadsheets save the empty rows below a table: they are no records.
TableRows WithoutBlankEnd(TableRows table, std::string_view name)
{
    // A read error goes through unchanged, or its empty rows would be reported as an empty file.
    if (!table.error.empty())
        return table;
    // Only the end is trimmed; blank rows between records stay, so the positions of later rows do
    // not shift.
    while (!table.rows.empty() && IsBlank(table.rows.back()))
        table.rows.pop_back();
    if (table.rows.empty())
        return Refused(name, "файл пуст, нет даже строки заголовка");
    return table;
}

}  // namespace

// Checks binary signatures first, then the first visible character, then zero bytes, and last the
// shape of the first line. The result is a phrase that ReadTableFile puts into its refusal.
std::string ForeignKind(std::string_view bytes)
{
    if (bytes.starts_with("\xD0\xCF\x11\xE0"))
        return "книга Excel 97–2003 (.xls): сохраните её как книгу xlsx или как csv";
    if (bytes.starts_with("%PDF"))
        return "документ PDF";
    std::string_view text = bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes;
    // When the text is all blanks the search gives npos, and min then removes everything instead
    // of running past the end.
    text.remove_prefix(std::min(text.size(), text.find_first_not_of(" \t\r\n")));
    if (text.starts_with("[") || text.starts_with("{"))
        return "json (kesto-cli dump --format json)";
    if (text.starts_with("<"))
        return "xml или html";
    // Looks at the first 4096 bytes only, so a large file is not scanned in full.
    if (bytes.substr(0, 4096).find('\0') != std::string_view::npos)
        return "двоичный файл, не текст (может быть, test.TTT или UUUU.str?)";
    // The tab-separated dump has no header: its first line is a record.
    const std::string_view first = FirstLine(text);
    // A dumped record begins with its index and a tab, while a table is expected to begin with
    // column names.
    if (StartsWithDigit(first) && first.find('\t') != std::string_view::npos)
        return "вывод kesto-cli dump без --format (tsv, без строки заголовка)";
    return {};
}

TableRows ReadTableFile(std::string_view bytes, std::string_view name, std::optional<TextEncoding> encoding)
{
    if (bytes.starts_with("PK\x03\x04"))
        return WithoutBlankEnd(ReadXlsx(bytes, name), name);
    std::string utf8;
    if (bytes.starts_with(kUtf16LeMark) || bytes.starts_with(kUtf16BeMark)) {
        if (!Utf16ToUtf8(bytes.substr(2), bytes.starts_with(kUtf16BeMark), utf8))
            return Refused(name, "после метки UTF-16 текст не в UTF-16");
    } else if (const std::string kind = ForeignKind(bytes); !kind.empty()) {
        return Refused(name, "это " + kind + "; " + WhatImportReads());
    } else if (bytes.starts_with(kUtf8Mark) || encoding == TextEncoding::utf8) {
        // Text that is not UTF-8 when --encoding says it is: each field says so where it is.
        utf8.assign(bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes);
    } else if (encoding == TextEncoding::cp1251) {
        utf8 = Cp1251ToUtf8(bytes);
    } else if (const Utf8Tally tally = TallyUtf8(bytes); tally.strayBytes == 0) {
        utf8.assign(bytes);
    } else if (MostlyUtf8(tally)) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[tally.firstStray]));
        return Refused(std::string(name) + ", " + StrayPlace(bytes, tally.firstStray),
                       "байт " + std::string(byte) + " не из UTF-8, а весь файл в UTF-8 (байтов не из UTF-8: " +
                           std::to_string(tally.strayBytes) + "): кодировки смешаны; сохраните файл заново в UTF-8 "
                           "или, если он весь в Windows-1251, укажите --encoding cp1251");
    } else {
        utf8 = Cp1251ToUtf8(bytes);
    }
    CsvTable table = ParseCsv(utf8, FindSeparator(utf8));
    if (!table.error.empty())
        return Refused(std::string(name) + ", строка " + std::to_string(table.errorLine), table.error);
    return WithoutBlankEnd({std::move(table.rows), {}}, name);
}
