/*
 * Joins the cells that CellText gives into one string, with CR LF before each row but the first,
 * so that no line break ends the text.
 */
#include "directory/RowLines.h"

#include "directory/RowText.h"

std::string RowLines(DirectoryView directory, std::span<const int> rows, RowLineFields fields)
{
    std::string text;
    const auto cell = [&](int row, int column) {
        // A cell without text adds nothing.
        text += CellText(directory, row, column).value_or(std::string());
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i != 0)
            text += "\r\n";
        if (fields == RowLineFields::phone) {
            cell(rows[i], kPhoneColumn);
            continue;
        }
        cell(rows[i], kNameColumn);
        text += '\t';
        cell(rows[i], kPhoneColumn);
        text += '\t';
        cell(rows[i], kAddressColumn);
    }
    return text;
}
