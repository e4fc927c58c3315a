/*
 * Writes the street table as tsv, csv or json, one entry per street, with the position in the
 * table as its index. Names are held in Windows-1251. For tsv and csv a name is escaped first and
 * encoded afterwards, while the json path decodes and encodes each character itself and so
 * bypasses EncodeText.
 */
#include "cli/StreetWriter.h"

#include "cli/CliText.h"

#include "directory/Cp1251.h"

#include <string>
#include <string_view>

namespace {

// The same escapes as the record rows: tsv \t \n \r \\; csv RFC 4180; json
// with \u escapes for what is not printable ASCII when the output is Windows-1251.
std::string TsvField(std::string_view text)
{
    std::string out;
    for (char c : text) {
        // The backslash is escaped too, or a name holding a real backslash and "n" would read back
        // as a line end.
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

std::string CsvField(std::string_view text)
{
    // Only a comma, quote or line end forces quotes; other text goes out as it is.
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // A quote inside quotes is doubled: a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string JsonField(std::string_view cp1251, TextEncoding encoding)
{
    static constexpr char kDigits[] = "0123456789abcdef";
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
            // JSON forbids raw control characters, so those are escaped in either encoding.
            if (codePoint < 0x20 || (codePoint >= 0x80 && encoding == TextEncoding::cp1251)) {
                out += "\\u";
                // Four hex digits, highest first: U+0416 gives 0, 4, 1, 6. Windows-1251 has no
                // character beyond U+FFFF, so no surrogate pairs are needed.
                for (int shift = 12; shift >= 0; shift -= 4)
                    out += kDigits[(codePoint >> shift) & 0xF];
            } else {
                out += Cp1251ToUtf8(std::string_view(&c, 1));
            }
        }
    }
    return out + '"';
}

}  // namespace

void WriteStreets(std::ostream& out, const StreetTable& streets, OutputFormat format, TextEncoding encoding)
{
    if (format == OutputFormat::csv)
        out << "index,name\r\n";
    if (format == OutputFormat::json)
        out << '[';
    for (std::size_t i = 0; i < streets.names.size(); ++i) {
        const std::string& name = streets.names[i];
        switch (format) {
        case OutputFormat::tsv: out << i << '\t' << EncodeText(TsvField(name), encoding) << '\n'; break;
        case OutputFormat::csv: out << i << ',' << EncodeText(CsvField(name), encoding) << "\r\n"; break;
        case OutputFormat::json:
            // The separator goes before each object, which leaves no comma after the last one.
            out << (i == 0 ? "\n" : ",\n") << "{\"index\":" << i << ",\"name\":" << JsonField(name, encoding) << '}';
            break;
        }
    }
    if (format == OutputFormat::json)
        out << "\n]\n";
}
