#include "cli/RecordWriter.h"

#include "cli/CliText.h"
#include "cli/ControlText.h"
#include "cli/VcardWriter.h"

#include "directory/Cp1251.h"
#include "directory/RecordSchema.h"
#include "directory/RowText.h"
#include "directory/SpreadsheetText.h"

#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace {

// What each Windows-1251 byte becomes in the output: its bytes in the low
// bytes of an entry, their count in the top byte. Escapes and the conversion
// to UTF-8 are one lookup a byte. Seven bytes hold any UTF-8 form of a
// Windows-1251 character and any escape: \x1b takes four, json's \u six.
template <class Entry>
using ByteTable = std::array<Entry, 256>;
using TextTable = ByteTable<std::uint64_t>;
using JsonTable = ByteTable<std::uint64_t>;

template <class Entry>
Entry EntryOf(std::string_view bytes) noexcept
{
    constexpr int kCountShift = 8 * (sizeof(Entry) - 1);
    Entry entry = static_cast<Entry>(static_cast<Entry>(bytes.size()) << kCountShift);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        entry |= static_cast<Entry>(Entry{static_cast<unsigned char>(bytes[i])} << (8 * i));
    return entry;
}

std::string HexEscape(char32_t codePoint)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kDigits[(codePoint >> shift) & 0xF];
    return out;
}

// tsv: \t \n \r \\ escaped, any other control character shown as \x1b.
// csv inside quotes: " doubled. json: a string's escapes, and \u escapes for
// non-ASCII letters when the output is Windows-1251, so that the text is
// valid JSON either way. visibleControls: csv for a terminal, controls shown.
enum class Escaping { none, tsv, csvQuoted, json };

template <class Entry>
ByteTable<Entry> MakeTable(Escaping escaping, TextEncoding encoding, bool visibleControls = false)
{
    ByteTable<Entry> table;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const char32_t codePoint = Cp1251ToCodePoint(static_cast<unsigned char>(b));
        std::string out = encoding == TextEncoding::utf8 ? Cp1251ToUtf8(std::string_view(&byte, 1)) : std::string(1, byte);
        if (escaping == Escaping::tsv) {
            switch (byte) {
            case '\t': out = "\\t"; break;
            case '\n': out = "\\n"; break;
            case '\r': out = "\\r"; break;
            case '\\': out = "\\\\"; break;
            default:
                if (IsControl(codePoint))
                    out = VisibleControl(codePoint);
                break;
            }
        } else if (escaping == Escaping::csvQuoted && byte == '"') {
            out = "\"\"";
        } else if (escaping != Escaping::json && visibleControls && IsControl(codePoint)) {
            out = VisibleControl(codePoint);
        } else if (escaping == Escaping::json) {
            switch (codePoint) {
            case U'"': out = "\\\""; break;
            case U'\\': out = "\\\\"; break;
            case U'\b': out = "\\b"; break;
            case U'\f': out = "\\f"; break;
            case U'\n': out = "\\n"; break;
            case U'\r': out = "\\r"; break;
            case U'\t': out = "\\t"; break;
            default:
                if (codePoint < 0x20 || (codePoint >= 0x80 && encoding == TextEncoding::cp1251))
                    out = HexEscape(codePoint);
            }
        }
        table[static_cast<std::size_t>(b)] = EntryOf<Entry>(out);
    }
    return table;
}

// The rows composed straight into one buffer, which goes out in large blocks.
class RowBuffer {
public:
    explicit RowBuffer(std::ostream& out)
        : out_(out), bytes_(std::make_unique_for_overwrite<char[]>(kBlock)), capacity_(kBlock)
    {
    }
    RowBuffer(const RowBuffer&) = delete;
    RowBuffer& operator=(const RowBuffer&) = delete;

    void ascii(std::string_view text)
    {
        room(text.size());
        std::memcpy(bytes_.get() + size_, text.data(), text.size());
        size_ += text.size();
    }
    void number(std::uint64_t value)
    {
        room(24);
        size_ = static_cast<std::size_t>(std::to_chars(bytes_.get() + size_, bytes_.get() + capacity_, value).ptr -
                                         bytes_.get());
    }
    // A text through the table, one lookup and one store a byte.
    template <class Entry>
    void text(std::string_view cp1251, const ByteTable<Entry>& table)
    {
        room(cp1251.size() * sizeof(Entry));
        char* to = bytes_.get() + size_;
        for (char c : cp1251) {
            const Entry entry = table[static_cast<unsigned char>(c)];
            std::memcpy(to, &entry, sizeof entry);  // the bytes past the entry's count are overwritten by the next
            to += entry >> (8 * (sizeof(Entry) - 1));
        }
        size_ = static_cast<std::size_t>(to - bytes_.get());
    }
    void flush()
    {
        out_.write(bytes_.get(), static_cast<std::streamsize>(size_));
        size_ = 0;
    }

private:
    static constexpr std::size_t kBlock = std::size_t{1} << 17;
    static constexpr std::size_t kSlack = 8;  // a table entry's full width past the last byte

    void room(std::size_t most)
    {
        if (most + kSlack > capacity_ - size_) [[unlikely]]
            makeRoom(most);
    }
    // Out with what is there; a text longer than the block gets a larger one.
    void makeRoom(std::size_t most)
    {
        flush();
        if (most + kSlack > capacity_) {
            capacity_ = most + kSlack;
            bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
        }
    }

    std::ostream& out_;
    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_;
    std::size_t size_ = 0;
};

// One field of a row: a number, or a text in Windows-1251.
struct Field {
    std::string_view name;
    bool isNumber = false;
    std::uint64_t number = 0;
    std::string_view text;
};

constexpr std::string_view kIndex = "index";
constexpr std::string_view kStreet = "street";
constexpr std::string_view kAddress = "address";

// Writes rows of fields in one format: tsv and csv separated, json one
// object a row. The escapes and encoding are the tables'.
class FieldWriter {
public:
    FieldWriter(std::ostream& out, OutputFormat format, TextEncoding encoding, bool visibleControls)
        : buffer_(out), format_(format),
          table_(MakeTable<std::uint64_t>(format == OutputFormat::tsv ? Escaping::tsv : Escaping::none, encoding,
                                          visibleControls)),
          quotedTable_(MakeTable<std::uint64_t>(Escaping::csvQuoted, encoding, visibleControls)),
          jsonTable_(MakeTable<std::uint64_t>(Escaping::json, encoding))
    {
    }

    RowBuffer& buffer() noexcept { return buffer_; }

    // A tsv or csv row's fields, each after its separator.
    void separated(std::string_view ascii)
    {
        separator();
        buffer_.ascii(ascii);
    }
    void separatedNumber(std::uint64_t value)
    {
        separator();
        buffer_.number(value);
    }
    void separatedText(std::string_view cp1251)
    {
        separator();
        if (format_ == OutputFormat::tsv)
            buffer_.text(cp1251, table_);
        else
            csvText(cp1251);
    }
    void separatedField(const Field& field)
    {
        if (field.isNumber)
            separatedNumber(field.number);
        else
            separatedText(field.text);
    }
    void endLine()
    {
        buffer_.ascii(format_ == OutputFormat::tsv ? "\n" : "\r\n");
        first_ = true;
    }

    // A json row: an object of named fields.
    void beginObject()
    {
        buffer_.ascii(firstRow_ ? "\n{" : ",\n{");
        firstRow_ = false;
        first_ = true;
    }
    void jsonField(const Field& field)
    {
        if (!first_)
            buffer_.ascii(",");
        first_ = false;
        buffer_.ascii("\"");
        buffer_.ascii(field.name);
        buffer_.ascii("\":");
        if (field.isNumber) {
            buffer_.number(field.number);
            return;
        }
        buffer_.ascii("\"");
        buffer_.text(field.text, jsonTable_);
        buffer_.ascii("\"");
    }
    void endObject() { buffer_.ascii("}"); }

protected:
    void separator()
    {
        if (!first_)
            buffer_.ascii(format_ == OutputFormat::tsv ? "\t" : ",");
        first_ = false;
    }
    // RFC 4180: quoted, quotes doubled, when it holds a comma, a quote or a
    // line end; after the text mark when a spreadsheet would take it for a formula.
    void csvText(std::string_view cp1251)
    {
        const std::string_view mark = NeedsTextMark(cp1251) ? std::string_view(&kTextMark, 1) : std::string_view("");
        if (cp1251.find_first_of(",\"\r\n") == std::string_view::npos) {
            buffer_.ascii(mark);
            buffer_.text(cp1251, table_);
            return;
        }
        buffer_.ascii("\"");
        buffer_.ascii(mark);
        buffer_.text(cp1251, quotedTable_);
        buffer_.ascii("\"");
    }

    RowBuffer buffer_;
    OutputFormat format_;
    TextTable table_;
    TextTable quotedTable_;
    JsonTable jsonTable_;
    bool first_ = true;     // no separator before the next field
    bool firstRow_ = true;  // no separator before the next json object
};

constexpr OutputColumn kListColumns[] = {OutputColumn::index, OutputColumn::name, OutputColumn::phone,
                                         OutputColumn::address};
constexpr OutputColumn kAllColumns[] = {
    OutputColumn::index,    OutputColumn::streetIndex, OutputColumn::street, OutputColumn::house,
    OutputColumn::houseSuffix, OutputColumn::building, OutputColumn::apartment, OutputColumn::phone,
    OutputColumn::name,     OutputColumn::address};

// The record field a column shows, for the columns that show one.
std::optional<RecordField> FieldOf(OutputColumn column) noexcept
{
    switch (column) {
    case OutputColumn::streetIndex: return RecordField::streetIndex;
    case OutputColumn::house: return RecordField::house;
    case OutputColumn::houseSuffix: return RecordField::houseSuffix;
    case OutputColumn::building: return RecordField::building;
    case OutputColumn::apartment: return RecordField::apartment;
    case OutputColumn::phone: return RecordField::phone;
    case OutputColumn::name: return RecordField::name;
    case OutputColumn::index:
    case OutputColumn::street:
    case OutputColumn::address: break;
    }
    return std::nullopt;
}

// Writes one record's row, its columns in the order given.
class RowWriter : public FieldWriter {
public:
    RowWriter(std::ostream& out, DirectoryView directory, OutputFormat format, TextEncoding encoding,
              bool visibleControls, std::span<const RecordRange> ranges)
        : FieldWriter(out, format, encoding, visibleControls), directory_(directory), ranges_(ranges)
    {
    }

    void header(std::span<const OutputColumn> columns)
    {
        for (const OutputColumn column : columns)
            separated(ColumnName(column));
        buffer_.ascii("\r\n");
        first_ = true;
    }

    void row(std::size_t index, std::span<const OutputColumn> columns)
    {
        if (format_ == OutputFormat::json) {
            beginObject();
            for (const OutputColumn column : columns)
                if (column == OutputColumn::address)
                    jsonAddress(index);
                else
                    jsonField(field(column, index));
            endObject();
            return;
        }
        for (const OutputColumn column : columns) {
            if (column != OutputColumn::address) {
                separatedField(field(column, index));
                continue;
            }
            separator();
            if (format_ == OutputFormat::tsv)
                ForEachAddressPiece(directory_, index, [&](std::string_view piece) { buffer_.text(piece, table_); });
            else
                csvText(address(index));
        }
        endLine();
    }

private:
    Field field(OutputColumn column, std::size_t index) const
    {
        const RecordTable& records = directory_.records;
        if (column == OutputColumn::index)
            return Field{kIndex, true, FileIndexOf(ranges_, index), {}};
        if (column == OutputColumn::street)
            return Field{kStreet, false, 0, directory_.streets.nameAt(records.streetIndex(index))};
        const FieldInfo& info = FieldInfoOf(*FieldOf(column));
        if (info.type == FieldType::number16)
            return Field{info.name, true, records.number(info.field, index), {}};
        return Field{info.name, false, 0, records.text(ColumnOf(info.field), index)};
    }

    void jsonAddress(std::size_t index)
    {
        buffer_.ascii(first_ ? "\"" : ",\"");
        first_ = false;
        buffer_.ascii(kAddress);
        buffer_.ascii("\":\"");
        ForEachAddressPiece(directory_, index, [&](std::string_view piece) { buffer_.text(piece, jsonTable_); });
        buffer_.ascii("\"");
    }
    // The whole address, for a format that must see it before writing it.
    std::string_view address(std::size_t index)
    {
        address_.clear();
        ForEachAddressPiece(directory_, index, [&](std::string_view piece) { address_ += piece; });
        return address_;
    }

    DirectoryView directory_;
    std::span<const RecordRange> ranges_;
    std::string address_;  // reused from row to row
};

}  // namespace

std::string_view ColumnName(OutputColumn column) noexcept
{
    if (const std::optional<RecordField> field = FieldOf(column))
        return FieldInfoOf(*field).name;
    switch (column) {
    case OutputColumn::index: return kIndex;
    case OutputColumn::street: return kStreet;
    default: return kAddress;
    }
}

std::optional<OutputColumn> ColumnNamed(std::string_view name)
{
    const std::string lowered = AsciiLowered(name);
    for (const OutputColumn column : kAllColumns)
        if (AsciiLowered(ColumnName(column)) == lowered)
            return column;
    return std::nullopt;
}

std::string ColumnNames()
{
    std::string names;
    for (const OutputColumn column : kAllColumns)
        names += (names.empty() ? "" : ", ") + std::string(ColumnName(column));
    return names;
}

void WriteRecords(std::ostream& out, DirectoryView directory, std::span<const std::uint16_t> indices,
                  OutputFormat format, TextEncoding encoding, const RowShape& shape,
                  std::span<const RecordRange> ranges)
{
    if (format == OutputFormat::vcard) {
        WriteVcards(out, directory, indices);
        return;
    }
    // json carries every field unless the columns are chosen.
    using Columns = std::span<const OutputColumn>;
    const Columns columns = !shape.chosen.empty() ? Columns(shape.chosen)
                            : format == OutputFormat::json || shape.fields == RowFields::allFields ? Columns(kAllColumns)
                                                                                                   : Columns(kListColumns);
    RowWriter writer(out, directory, format, encoding, shape.visibleControls, ranges);
    if (format == OutputFormat::json) {
        writer.buffer().ascii("[");
        for (std::uint16_t index : indices)
            writer.row(index, columns);
        writer.buffer().ascii(indices.empty() ? "]\n" : "\n]\n");
    } else {
        if (format == OutputFormat::csv && shape.header)
            writer.header(columns);
        for (std::uint16_t index : indices) {
            if (out.fail())
                break;  // nobody takes the rest: a closed pipe, or a bounded text that is full
            writer.row(index, columns);
        }
    }
    writer.buffer().flush();
}

void WriteStreets(std::ostream& out, const StreetTable& streets, OutputFormat format, TextEncoding encoding,
                  bool header, bool visibleControls)
{
    FieldWriter writer(out, format, encoding, visibleControls);
    if (format == OutputFormat::json)
        writer.buffer().ascii("[");
    if (format == OutputFormat::csv && header) {
        writer.separated("index");
        writer.separated("name");
        writer.endLine();
    }
    for (std::size_t i = 0; i < streets.names.size(); ++i) {
        const Field fields[] = {{"index", true, i, {}}, {"name", false, 0, streets.names[i]}};
        if (format == OutputFormat::json) {
            writer.beginObject();
            for (const Field& field : fields)
                writer.jsonField(field);
            writer.endObject();
        } else {
            for (const Field& field : fields)
                writer.separatedField(field);
            writer.endLine();
        }
    }
    if (format == OutputFormat::json)
        writer.buffer().ascii("\n]\n");
    writer.buffer().flush();
}
