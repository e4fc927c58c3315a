// The workbook reader behind import, over mutated XML in a valid package:
// the input is the first sheet, the shared strings and the styles, apart at
// zero bytes, wrapped with a fixed workbook and its relationships in a zip
// whose checksums hold, so that the parser and the cell reader see every
// mutation; straight into the workbook code, which kesto-cli reaches through
// its module. It is refused with a line that names the file, or gives rows
// with rising lines and no more rows, columns or text than the table's limits.
#include "fuzz/FuzzCheck.h"
#include "fuzz/StoredZip.h"

#include "cli/TableLimits.h"
#include "cli/Workbook.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kWorkbook =
    "<?xml version=\"1.0\"?><workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
constexpr std::string_view kRelations =
    "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>";

// The input's parts, apart at zero bytes; a missing part is left out of the package.
std::string_view Part(std::string_view& rest, bool& present)
{
    present = !rest.empty();
    const std::size_t end = rest.find('\0');
    const std::string_view part = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    bool sheetThere = false, sharedThere = false, stylesThere = false;
    const std::string_view sheet = Part(rest, sheetThere);
    const std::string_view shared = Part(rest, sharedThere);
    const std::string_view styles = Part(rest, stylesThere);
    std::vector<std::pair<std::string, std::string_view>> entries{
        {"xl/workbook.xml", kWorkbook}, {"xl/_rels/workbook.xml.rels", kRelations}, {"xl/worksheets/sheet1.xml", sheet}};
    if (sharedThere)
        entries.emplace_back("xl/sharedStrings.xml", shared);
    if (stylesThere)
        entries.emplace_back("xl/styles.xml", styles);
    const std::string book = StoredZip(entries);

    const TableRows rows = ReadWorkbook(book, "t.xlsx");
    if (!rows.error.empty()) {
        FUZZ_CHECK(rows.error.starts_with("t.xlsx"));
        FUZZ_CHECK(rows.rows.empty());
        return 0;
    }
    FUZZ_CHECK(rows.rows.size() <= kTableRowLimit);
    std::size_t lastLine = 0, text = 0;
    for (const CsvRow& row : rows.rows) {
        FUZZ_CHECK(row.line > lastLine && row.line <= kTableRowLimit);
        FUZZ_CHECK(row.fields.size() <= kTableColumnLimit);
        for (const std::string& field : row.fields)
            text += field.size();
        lastLine = row.line;
    }
    FUZZ_CHECK(text <= kWorkbookTextLimit);
    return 0;
}
