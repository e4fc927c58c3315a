/*
 * Builds the CSV as one UTF-8 string, a line per index in the order given, with texts converted
 * from CP1251 and quoted only where their content needs it.
 */
#include "directory/ResultsCsv.h"

#include "directory/Cp1251.h"
#include "directory/RowText.h"
#include "directory/SpreadsheetText.h"

#include <string_view>

namespace {

void AppendField(std::string& out, std::string_view utf8)
{
    const bool quoted = utf8.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted)
        out += '"';
    // Goes inside the opening quote, so that the mark is part of the field's content.
    if (NeedsTextMark(utf8))
        out += kTextMark;
    if (!quoted) {
        out += utf8;
        return;
    }
    for (char c : utf8) {
        // A quote within the field is doubled: a"b is written as "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace

std::string ResultsCsv(DirectoryView directory, std::span<const std::uint16_t> indices)
{
    const RecordTable& records = directory.records;
    std::string out = "\xEF\xBB\xBF" "index,name,phone,address\r\n";
    for (std::uint16_t index : indices) {
        out += std::to_string(index);
        out += ',';
        AppendField(out, Cp1251ToUtf8(records.text(TextField::name, index)));
        out += ',';
        AppendField(out, Cp1251ToUtf8(records.text(TextField::phone, index)));
        out += ',';
        // Past the loaded records text() is empty, and the address is made empty to match.
        AppendField(out, Cp1251ToUtf8(index < records.loadedCount() ? ComposeAddress(directory, index)
                                                                    : std::string()));
        out += "\r\n";
    }
    return out;
}
