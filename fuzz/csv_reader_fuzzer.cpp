// The csv reader over arbitrary bytes: it either names a line of the input
// as the place of its error, or gives rows that, written back with every
// field quoted (and marked as text where a spreadsheet would take it for a
// formula, as our writers mark it), read as the same rows.
#include "fuzz/FuzzCheck.h"

#include "cli/CsvReader.h"

#include "directory/SpreadsheetText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string Quoted(const CsvTable& table)
{
    std::string out;
    for (const CsvRow& row : table.rows) {
        for (std::size_t i = 0; i < row.fields.size(); ++i) {
            out += i == 0 ? "\"" : ",\"";
            if (NeedsTextMark(row.fields[i]))
                out += kTextMark;
            for (char c : row.fields[i])
                out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const CsvTable table = ParseCsv(bytes);
    const std::size_t lines = 1 + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    if (!table.error.empty()) {
        FUZZ_CHECK(table.errorLine >= 1 && table.errorLine <= lines);
        return 0;
    }
    std::size_t lastLine = 0;
    for (const CsvRow& row : table.rows) {
        FUZZ_CHECK(row.line > lastLine && row.line <= lines);
        FUZZ_CHECK(!row.fields.empty());
        lastLine = row.line;
    }
    const CsvTable again = ParseCsv(Quoted(table));
    FUZZ_CHECK(again.error.empty());
    FUZZ_CHECK(again.rows.size() == table.rows.size());
    for (std::size_t i = 0; i < table.rows.size(); ++i)
        FUZZ_CHECK(again.rows[i].fields == table.rows[i].fields);
    return 0;
}
