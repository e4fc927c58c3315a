#include "cli/RecordWriter.h"

#include "cli/CliText.h"

#include "directory/Cp1251.h"
#include "directory/RecordSchema.h"
#include "directory/RowText.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Field {
    std::string_view name;
    std::string text;  // Windows-1251
    bool number = false;
};

std::vector<Field> RowOf(DirectoryView directory, std::size_t index, RowFields fields)
{
    const RecordTable& records = directory.records;
    const auto field = [&](RecordField f) -> Field {
        const FieldInfo& info = FieldInfoOf(f);
        if (info.type == FieldType::number16)
            return {info.name, std::to_string(records.number(f, index)), true};
        return {info.name, std::string(records.text(ColumnOf(f), index))};
    };
    std::vector<Field> row{{"index", std::to_string(index), true}};
    if (fields == RowFields::listColumns) {
        row.push_back(field(RecordField::name));
        row.push_back(field(RecordField::phone));
    } else {
        for (const FieldInfo& info : kRecordFields) {
            row.push_back(field(info.field));
            if (info.field == RecordField::streetIndex)
                row.push_back({"street", std::string(directory.streets.nameAt(records.streetIndex(index)))});
        }
    }
    row.push_back({"address", ComposeAddress(directory, index)});
    return row;
}

std::string TsvEscaped(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    return out;
}

std::string CsvQuoted(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

void AppendHex4(std::string& out, char32_t codePoint)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(codePoint >> shift) & 0xF];
}

// A JSON string. Non-ASCII letters are UTF-8, or \u escapes when the output
// is Windows-1251, so that the text is valid JSON either way.
std::string JsonString(std::string_view cp1251, TextEncoding encoding)
{
    std::string out = "\"";
    for (char c : cp1251) {
        const char32_t codePoint = Cp1251ToCodePoint(static_cast<unsigned char>(c));
        switch (codePoint) {
        case U'"': out += "\\\""; break;
        case U'\\': out += "\\\\"; break;
        case U'\b': out += "\\b"; break;
        case U'\f': out += "\\f"; break;
        case U'\n': out += "\\n"; break;
        case U'\r': out += "\\r"; break;
        case U'\t': out += "\\t"; break;
        default:
            if (codePoint < 0x20 || (codePoint >= 0x80 && encoding == TextEncoding::cp1251))
                AppendHex4(out, codePoint);
            else
                out += Cp1251ToUtf8(std::string_view(&c, 1));
        }
    }
    return out + '"';
}

std::string JoinedLine(const std::vector<Field>& row, OutputFormat format)
{
    std::string line;
    for (const Field& field : row) {
        if (&field != &row.front())
            line += format == OutputFormat::tsv ? '\t' : ',';
        line += format == OutputFormat::tsv ? TsvEscaped(field.text) : CsvQuoted(field.text);
    }
    return line + (format == OutputFormat::tsv ? "\n" : "\r\n");
}

std::string JsonObject(const std::vector<Field>& row, TextEncoding encoding)
{
    std::string object = "{";
    for (const Field& field : row) {
        if (&field != &row.front())
            object += ',';
        object += '"';
        object += field.name;
        object += "\":";
        object += field.number ? field.text : JsonString(field.text, encoding);
    }
    return object + '}';
}

}  // namespace

void WriteRecords(std::ostream& out, DirectoryView directory, std::span<const std::uint16_t> indices,
                  OutputFormat format, TextEncoding encoding, RowFields fields)
{
    if (format == OutputFormat::json) {
        out << '[';
        for (std::size_t i = 0; i < indices.size(); ++i)
            out << (i == 0 ? "\n" : ",\n")
                << JsonObject(RowOf(directory, indices[i], RowFields::allFields), encoding);
        out << (indices.empty() ? "]\n" : "\n]\n");
        return;
    }
    if (format == OutputFormat::csv) {
        // The names come from a row itself, so the header cannot disagree with the rows.
        std::vector<Field> header;
        for (const Field& field : RowOf(directory, 0, fields))
            header.push_back({field.name, std::string(field.name)});
        out << JoinedLine(header, format);
    }
    for (std::uint16_t index : indices)
        out << EncodeText(JoinedLine(RowOf(directory, index, fields), format), encoding);
}
