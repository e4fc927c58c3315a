// A table file as import takes it, over arbitrary bytes: csv in any separator
// and encoding, or a workbook (bytes that begin as a zip). It is refused with
// a line that names the file, or gives a header and rows whose lines rise,
// with no blank row at the end and every field valid UTF-8 text or refused
// later, field by field, by the import.
#include "fuzz/FuzzCheck.h"

#include "cli/TableFile.h"

#include <algorithm>
#include <optional>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The first byte chooses what --encoding said: nothing, UTF-8 or Windows-1251.
    std::optional<TextEncoding> encoding;
    std::string_view table = bytes;
    if (!table.empty()) {
        const auto choice = static_cast<unsigned char>(table.front()) % 3;
        encoding = choice == 0 ? std::nullopt : std::optional(choice == 1 ? TextEncoding::utf8 : TextEncoding::cp1251);
        table.remove_prefix(1);
    }
    const TableRows rows = ReadTableFile(table, "t.csv", encoding);
    if (!rows.error.empty()) {
        FUZZ_CHECK(rows.error.starts_with("t.csv"));
        FUZZ_CHECK(rows.rows.empty());
        return 0;
    }
    FUZZ_CHECK(!rows.rows.empty());
    const auto blank = [](const CsvRow& row) {
        return std::all_of(row.fields.begin(), row.fields.end(), [](const std::string& f) { return f.empty(); });
    };
    FUZZ_CHECK(!blank(rows.rows.back()));
    std::size_t lastLine = 0;
    for (const CsvRow& row : rows.rows) {
        FUZZ_CHECK(row.line > lastLine);
        lastLine = row.line;
    }
    return 0;
}
