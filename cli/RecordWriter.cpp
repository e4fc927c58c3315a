#include "RecordWriter.h"

#include "CliText.h"

#include "directory/Cp1251.h"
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

std::vector<Field> RowOf(const RecordTable& records, const StreetTable& streets, std::size_t index,
                         RowFields fields)
{
    auto text = [&](TextField field) { return std::string(records.text(field, index)); };
    std::string address = ComposeAddress(records, streets, index);
    if (fields == RowFields::listColumns)
        return {{"index", std::to_string(index), true},
                {"name", text(TextField::name)},
                {"phone", text(TextField::phone)},
                {"address", std::move(address)}};
    return {{"index", std::to_string(index), true},
            {"streetIndex", std::to_string(records.streetIndex(index)), true},
            {"street", std::string(streets.nameAt(records.streetIndex(index)))},
            {"house", text(TextField::house)},
            {"houseSuffix", text(TextField::houseSuffix)},
            {"building", text(TextField::building)},
            {"apartment", std::to_string(records.apartment(index)), true},
            {"phone", text(TextField::phone)},
            {"name", text(TextField::name)},
            {"address", std::move(address)}};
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

void WriteRecords(std::ostream& out, const RecordTable& records, const StreetTable& streets,
                  std::span<const std::uint16_t> indices, OutputFormat format, TextEncoding encoding,
                  RowFields fields)
{
    if (format == OutputFormat::json) {
        out << '[';
        for (std::size_t i = 0; i < indices.size(); ++i)
            out << (i == 0 ? "\n" : ",\n")
                << JsonObject(RowOf(records, streets, indices[i], RowFields::allFields), encoding);
        out << (indices.empty() ? "]\n" : "\n]\n");
        return;
    }
    if (format == OutputFormat::csv) {
        // The names come from a row itself, so the header cannot disagree with the rows.
        std::vector<Field> header;
        for (const Field& field : RowOf(records, streets, 0, fields))
            header.push_back({field.name, std::string(field.name)});
        out << JoinedLine(header, format);
    }
    for (std::uint16_t index : indices)
        out << EncodeText(JoinedLine(RowOf(records, streets, index, fields), format), encoding);
}
