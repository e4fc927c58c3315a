#include "cli/DirectoryImport.h"

#include "cli/CliText.h"
#include "cli/CsvReader.h"

#include "directory/Cp1251.h"
#include "directory/RecordSchema.h"
#include "directory/SubscriberRecord.h"
#include "tools/ArchiveWriter.h"

#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

// A problem in one input file: thrown inside, caught at the top as the result's error.
struct ImportProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class CsvFile {
public:
    CsvFile(std::string_view bytes, std::string_view name) : name_(name), table_(ParseCsv(bytes))
    {
        if (!table_.error.empty())
            fail(table_.errorLine, table_.error);
        if (table_.rows.empty())
            throw ImportProblem(std::string(name_) + ": файл пуст, нет даже строки заголовка");
    }

    // The position of a header name (case-blind); a missing or doubled column is an error.
    std::size_t column(std::string_view wanted) const
    {
        std::optional<std::size_t> found;
        const std::vector<std::string>& header = table_.rows.front().fields;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (AsciiLowered(header[i]) != AsciiLowered(wanted))
                continue;
            if (found)
                fail(1, "столбец «" + std::string(wanted) + "» в заголовке дважды");
            found = i;
        }
        if (!found)
            fail(1, "в заголовке нет столбца «" + std::string(wanted) + "»");
        return *found;
    }

    // The data rows, after the header, each with as many fields as the header.
    std::size_t rowCount() const { return table_.rows.size() - 1; }
    const CsvRow& row(std::size_t i) const
    {
        const CsvRow& r = table_.rows[i + 1];
        const std::size_t expected = table_.rows.front().fields.size();
        if (r.fields.size() != expected)
            fail(r.line, "полей " + std::to_string(r.fields.size()) + ", а в заголовке " + std::to_string(expected));
        return r;
    }

    std::string text(const CsvRow& row, std::size_t column, std::string_view columnName) const
    {
        std::string cp1251;
        if (!Utf8ToCp1251(row.fields[column], cp1251))
            failAt(row, columnName, "текст не в UTF-8 или в нём есть знаки, которых нет в Windows-1251");
        return cp1251;
    }

    std::uint16_t number(const CsvRow& row, std::size_t column, std::string_view columnName,
                         std::uint32_t limit) const
    {
        const std::string& field = row.fields[column];
        std::uint32_t value = 0;
        const char* end = field.data() + field.size();
        const auto [stop, status] = std::from_chars(field.data(), end, value);
        if (field.empty() || status != std::errc() || stop != end || value > limit)
            failAt(row, columnName,
                   "нужно целое число от 0 до " + std::to_string(limit) + ", а не «" + field + "»");
        return static_cast<std::uint16_t>(value);
    }

    [[noreturn]] void failAt(const CsvRow& row, std::string_view columnName, const std::string& what) const
    {
        fail(row.line, "столбец «" + std::string(columnName) + "»: " + what);
    }
    [[noreturn]] void fail(std::size_t line, const std::string& what) const
    {
        throw ImportProblem(std::string(name_) + ", строка " + std::to_string(line) + ": " + what);
    }
    void requireRows(std::size_t expected, const char* what) const
    {
        if (rowCount() != expected)
            throw ImportProblem(std::string(name_) + ": " + what + " " + std::to_string(rowCount()) +
                                ", а нужно ровно " + std::to_string(expected));
    }

private:
    std::string_view name_;
    CsvTable table_;
};

std::string RecordBytes(const CsvFile& csv)
{
    csv.requireRows(kRecordCount, "записей");
    // The columns are the record's fields, by the names the rows give them.
    std::array<std::size_t, kRecordFields.size()> positions{};
    for (const FieldInfo& field : kRecordFields)
        positions[static_cast<std::size_t>(field.field)] = csv.column(field.name);
    std::string bytes;
    for (std::size_t i = 0; i < kRecordCount; ++i) {
        const CsvRow& row = csv.row(i);
        SubscriberRecord record;
        for (const FieldInfo& field : kRecordFields) {
            const std::size_t position = positions[static_cast<std::size_t>(field.field)];
            if (field.type == FieldType::text)
                record.*field.text = csv.text(row, position, field.name);
            else
                record.*field.number = csv.number(row, position, field.name, 0xFFFF);
        }
        AppendRecord(bytes, record);
    }
    return bytes;
}

// The street rows may come in any order: each index from 0 to 90 once.
std::string StreetBytes(const CsvFile& csv)
{
    csv.requireRows(kStreetCount, "улиц");
    const std::size_t indexColumn = csv.column("index");
    const std::size_t nameColumn = csv.column("name");
    std::array<std::optional<std::string>, kStreetCount> names;
    for (std::size_t i = 0; i < kStreetCount; ++i) {
        const CsvRow& row = csv.row(i);
        const std::uint16_t index = csv.number(row, indexColumn, "index", kStreetCount - 1);
        if (names[index])
            csv.failAt(row, "index", "улица " + std::to_string(index) + " уже была");
        names[index] = csv.text(row, nameColumn, "name");
    }
    std::string bytes;
    for (const std::optional<std::string>& name : names)
        AppendArchiveString(bytes, *name);
    return bytes;
}

}  // namespace

ImportedFiles ImportDirectory(std::string_view recordsCsv, std::string_view recordsName, std::string_view streetsCsv,
                              std::string_view streetsName)
{
    ImportedFiles files;
    try {
        files.recordBytes = RecordBytes(CsvFile(recordsCsv, recordsName));
        files.streetBytes = StreetBytes(CsvFile(streetsCsv, streetsName));
    } catch (const ImportProblem& problem) {
        return {{}, {}, problem.what()};
    }
    return files;
}
