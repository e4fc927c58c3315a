/*
 * Builds the bytes of both data files from two parsed tables, or fails with one message. The
 * streets are read first, because each record's street name is looked up among them. Record rows
 * are checked, converted to Windows-1251 and put into slots by index; once no slot is empty they
 * are serialised in slot order, and given addresses are compared with those composed from these
 * same bytes. A failed check throws ImportProblem, which ImportDirectory turns into a result
 * holding nothing but the error.
 */
#include "cli/DirectoryImport.h"

#include "cli/CliText.h"
#include "cli/NearestName.h"
#include "cli/SpreadsheetDamage.h"

#include "directory/Cp1251.h"
#include "directory/DirectoryLoader.h"
#include "directory/RecordSchema.h"
#include "directory/RowText.h"
#include "directory/SubscriberRecord.h"
#include "tools/ArchiveWriter.h"

#include <array>
#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace {

// A problem in one input file: thrown inside, caught at the top as the result's error.
struct ImportProblem : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Strips spaces only, not tabs; a text of nothing but spaces comes back empty.
std::string Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// The result is a view into the argument, so the text behind it must outlive it.
std::string_view RightTrimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// A parsed table whose accessors check what they hand out and throw ImportProblem naming the file
// and, where one is known, the line and column. Row 0 of rows_ is the header.
class TableFile {
public:
    TableFile(ImportSource source, std::optional<TextEncoding> encoding) : name_(source.name)
    {
        TableRows table = ReadTableFile(source.bytes, source.name, encoding);
        if (!table.error.empty())
            throw ImportProblem(table.error);
        // From here on rows_ needs at least one row: findColumn reads front(), and rowCount would
        // wrap around on an empty table.
        rows_ = std::move(table.rows);
    }

    // The position of a header name (case-blind); a doubled column is an error.
    std::optional<std::size_t> findColumn(std::string_view wanted) const
    {
        std::optional<std::size_t> found;
        const std::vector<std::string>& header = rows_.front().fields;
        for (std::size_t i = 0; i < header.size(); ++i) {
            if (AsciiLowered(Trimmed(header[i])) != AsciiLowered(wanted))
                continue;
            if (found)
                fail(1, "столбец «" + std::string(wanted) + "» в заголовке дважды");
            // The search goes on after a match, since only a full pass can find a second column of
            // the same name.
            found = i;
        }
        return found;
    }
    std::size_t column(std::string_view wanted) const
    {
        if (const std::optional<std::size_t> found = findColumn(wanted))
            return *found;
        fail(1, "в заголовке нет столбца «" + std::string(wanted) + "»");
    }

    // The data rows, after the header, each with as many fields as the header.
    std::size_t rowCount() const { return rows_.size() - 1; }
    const CsvRow& row(std::size_t i) const
    {
        // Data row 0 is rows_[1]. The width check below is what lets text and number index fields
        // without a check of their own, as their columns come from the header.
        const CsvRow& r = rows_[i + 1];
        const std::size_t expected = rows_.front().fields.size();
        if (r.fields.size() != expected)
            fail(r.line, "полей " + std::to_string(r.fields.size()) + ", а в заголовке " + std::to_string(expected));
        return r;
    }

    // A text in Windows-1251, unless a spreadsheet evidently made it.
    std::string text(const CsvRow& row, std::size_t column, std::string_view columnName) const
    {
        const std::string& field = row.fields[column];
        // Looked for before the conversion, because a damaged value can be perfectly good text and
        // would otherwise be written as it is.
        if (const std::string damage = LikelySpreadsheetDamage(field); !damage.empty())
            failAt(row, columnName, "«" + field + "» — " + damage + "; " + kKeepAsText);
        std::string cp1251;
        if (!Utf8ToCp1251(field, cp1251))
            failAt(row, columnName, "текст не в UTF-8 или в нём есть знаки, которых нет в Windows-1251");
        return cp1251;
    }

    // The limit is inclusive and must not exceed 65535, or the final cast would drop high bits.
    std::uint16_t number(const CsvRow& row, std::size_t column, std::string_view columnName,
                         std::uint32_t limit) const
    {
        const std::string& field = row.fields[column];
        std::uint32_t value = 0;
        const char* end = field.data() + field.size();
        const auto [stop, status] = std::from_chars(field.data(), end, value);
        // The whole field has to be digits: "12a" stops before its end, while "-1", "+1" and " 1"
        // do not parse at all. A value too big for 32 bits fails by status, a smaller one over the
        // limit by the last test. Leading zeros pass, so "007" is 7.
        if (field.empty() || status != std::errc() || stop != end || value > limit) {
            std::string what = "нужно целое число от 0 до " + std::to_string(limit) + ", а не «" + field + "»";
            // Here damage only explains a number already refused; it is no reason to refuse one
            // that parsed.
            if (const std::string damage = LikelySpreadsheetDamage(field); !damage.empty())
                what += ": похоже, " + damage;
            failAt(row, columnName, what);
        }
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
    [[noreturn]] void failFile(const std::string& what) const { throw ImportProblem(std::string(name_) + ": " + what); }

    // More rows than the table holds: the first one too many is named.
    void refuseSurplus(std::size_t expected, const char* what) const
    {
        // With the header at 0, the expected rows fill 1 to expected, so expected + 1 is the first
        // surplus one: for 3 expected rows it is rows_[4].
        if (rowCount() > expected)
            fail(rows_[expected + 1].line, "лишняя строка: " + std::string(what) + " " + std::to_string(rowCount()) +
                                               ", а нужно ровно " + std::to_string(expected));
    }

    static constexpr const char* kKeepAsText =
        "в таблице задайте столбцу текстовый формат или возьмите книгу xlsx из kesto-cli dump --format xlsx";

private:
    // A view, so the name given in ImportSource must live as long as this object.
    std::string_view name_;
    std::vector<CsvRow> rows_;
};

// "5, 17, 40, …": the first few of a list of numbers.
std::string FirstFew(const std::vector<std::size_t>& numbers)
{
    constexpr std::size_t kListed = 10;
    std::string listed;
    for (std::size_t i = 0; i < numbers.size() && i < kListed; ++i)
        listed += (i == 0 ? "" : ", ") + std::to_string(numbers[i]);
    // Ten numbers are listed without the ellipsis; an eleventh adds it.
    return listed + (numbers.size() > kListed ? ", …" : "");
}

// The street names and where each first stands in the table.
class StreetNames {
public:
    explicit StreetNames(const StreetTable& streets) : streets_(streets)
    {
        // Runs from the last street to the first so that the lowest index wins for a repeated
        // name: if 3 and 7 are called the same, 7 is stored first and 3 overwrites it.
        for (std::size_t i = streets.names.size(); i-- > 0;)
            index_[streets.names[i]] = static_cast<std::uint16_t>(i);
    }
    std::optional<std::uint16_t> find(const std::string& cp1251) const
    {
        // An exact match of bytes: a difference in letter case or a stray space means not found.
        const auto found = index_.find(cp1251);
        return found == index_.end() ? std::nullopt : std::optional(found->second);
    }
    std::string nearest(const std::string& cp1251) const
    {
        // Measures the distance to each name in turn, so it is used only to word an error, not to
        // resolve a street.
        std::vector<std::string_view> names(streets_.names.begin(), streets_.names.end());
        return std::string(ClosestName(cp1251, names));
    }
    std::string_view nameAt(std::uint16_t index) const { return streets_.nameAt(index); }
    const StreetTable& table() const { return streets_; }

private:
    // Held by reference: the table must outlive this object.
    const StreetTable& streets_;
    std::unordered_map<std::string, std::uint16_t> index_;
};

// Exactly kStreetCount rows, each index in range and none repeated, together prove that each
// street got its name, so no search for gaps is needed.
StreetTable ReadStreets(const TableFile& csv)
{
    // A surplus can be pinned to a line, a shortage only to the file, hence the two separate
    // checks.
    csv.refuseSurplus(kStreetCount, "улиц");
    if (csv.rowCount() < kStreetCount)
        csv.failFile("улиц " + std::to_string(csv.rowCount()) + ", а нужно ровно " + std::to_string(kStreetCount));
    const std::size_t indexColumn = csv.column("index");
    const std::size_t nameColumn = csv.column("name");
    std::array<bool, kStreetCount> seen{};
    StreetTable streets;
    for (std::size_t i = 0; i < kStreetCount; ++i) {
        const CsvRow& row = csv.row(i);
        const std::uint16_t index = csv.number(row, indexColumn, "index", kStreetCount - 1);
        if (seen[index])
            csv.failAt(row, "index", "улица " + std::to_string(index) + " уже была");
        seen[index] = true;
        streets.names[index] = csv.text(row, nameColumn, "name");
    }
    return streets;
}

// Names go out in index order with no index written beside them, so a street's position is its
// number.
std::string StreetBytes(const StreetTable& streets)
{
    std::string bytes;
    for (const std::string& name : streets.names)
        AppendArchiveString(bytes, name);
    return bytes;
}

// The columns of the records' table.
struct RecordColumns {
    // Unset when the header lacks the column. After findColumns at least one of street and
    // streetIndex is set, which streetOf relies on.
    std::optional<std::size_t> index, street, streetIndex, address;
    std::array<std::size_t, kRecordFields.size()> fields{};  // by RecordField; streetIndex's unused
};

// One record as its row gave it.
struct ImportedRecord {
    SubscriberRecord record;
    // Zero marks a slot that no row has filled: take uses it to catch duplicates and refuseMissing
    // to find gaps.
    std::size_t line = 0;
    std::string address;  // Windows-1251, when the table has the column
    // Filled whenever the table has a streetIndex column, even if the name agrees with the number;
    // formerAddress then gives the same street again.
    std::optional<std::uint16_t> givenStreet;  // streetIndex, when the name overrode it
};

// Works through one table in a single call of bytes; the slots, counters and lists it fills are
// not reset for a second.
class RecordImport {
public:
    RecordImport(const TableFile& csv, const StreetTable& streets, const ImportSettings& settings)
        : csv_(csv), streets_(streets), settings_(settings), records_(kRecordCount)
    {
    }

    std::string bytes(std::vector<std::string>& notes)
    {
        // Must come before the rows are taken: without an index column the row's position is its
        // slot, and a surplus row would land past the end of records_.
        csv_.refuseSurplus(kRecordCount, "записей");
        findColumns();
        for (std::size_t i = 0; i < csv_.rowCount(); ++i)
            take(csv_.row(i), i);
        // Before serialising, since an unfilled slot would otherwise be written as a default
        // record.
        refuseMissing();
        std::string bytes;
        // In slot order, whatever the order of the rows.
        for (const ImportedRecord& imported : records_)
            AppendRecord(bytes, imported.record);
        // Needs the finished bytes, because the addresses are composed from a directory loaded
        // from them.
        if (columns_.address)
            checkAddresses(bytes);
        if (changedStreets_ > 0)
            notes.push_back("записей, у которых улица взята по названию из столбца «street», а не по номеру из "
                            "«streetIndex»: " + std::to_string(changedStreets_));
        if (!outsideTable_.empty())
            notes.push_back("записей с номером улицы вне таблицы улиц, то есть без улицы: " +
                            std::to_string(outsideTable_.size()) + " (строки " + FirstFew(outsideTable_) + ")");
        return bytes;
    }

private:
    void findColumns()
    {
        columns_.index = csv_.findColumn("index");
        columns_.street = csv_.findColumn("street");
        columns_.streetIndex = csv_.findColumn("streetIndex");
        columns_.address = csv_.findColumn("address");
        if (!columns_.street && !columns_.streetIndex)
            csv_.fail(1, "в заголовке нет столбца «street» (или «streetIndex»)");
        // The other fields are required, and column throws for a missing one. streetIndex may be
        // absent, so its entry stays 0 and take must skip it too.
        for (const FieldInfo& field : kRecordFields)
            if (field.field != RecordField::streetIndex)
                columns_.fields[static_cast<std::size_t>(field.field)] = csv_.column(field.name);
    }

    void take(const CsvRow& row, std::size_t position)
    {
        std::size_t index = position;
        if (columns_.index) {
            // The limit keeps the index within records_.
            index = csv_.number(row, *columns_.index, "index", kRecordCount - 1);
            if (records_[index].line != 0)
                csv_.failAt(row, "index", "запись " + std::to_string(index) + " уже была в строке " +
                                               std::to_string(records_[index].line));
        }
        ImportedRecord& imported = records_[index];
        imported.line = row.line;
        SubscriberRecord& record = imported.record;
        for (const FieldInfo& field : kRecordFields) {
            if (field.field == RecordField::streetIndex)
                continue;
            const std::size_t column = columns_.fields[static_cast<std::size_t>(field.field)];
            // The field descriptor holds a pointer to a member of SubscriberRecord, so this one
            // loop fills the texts and the numbers alike.
            if (field.type == FieldType::text)
                record.*field.text = csv_.text(row, column, field.name);
            else
                record.*field.number = csv_.number(row, column, field.name, 0xFFFF);
        }
        record.streetIndex = streetOf(row, imported.givenStreet);
        // Such a number is kept as it stands; its line is only remembered for a note.
        if (record.streetIndex >= kStreetCount)
            outsideTable_.push_back(row.line);
        if (columns_.address)
            imported.address = csv_.text(row, *columns_.address, "address");
        // Comes after the fields are filled in, as it compares the record's texts.
        if (settings_.against)
            compareWithAgainst(row, index, record);
    }

    // The name decides; the number is taken where the name leaves it open.
    std::uint16_t streetOf(const CsvRow& row, std::optional<std::uint16_t>& given)
    {
        // Read even when the name will decide, so a malformed number is refused in either case.
        if (columns_.streetIndex)
            given = csv_.number(row, *columns_.streetIndex, "streetIndex", 0xFFFF);
        // given is set here, because findColumns refuses a table with neither column.
        if (!columns_.street)
            return *given;
        const std::string name = csv_.text(row, *columns_.street, "street");
        // Tried before the search so that a repeated name keeps its number: if streets 3 and 7
        // share a name and the row says 7, find would move the record to 3.
        if (given && streets_.nameAt(*given) == name)
            return *given;
        if (const std::optional<std::uint16_t> found = streets_.find(name)) {
            // Counted only when a number was given and its street has another name.
            if (given)
                ++changedStreets_;
            return *found;
        }
        // An empty name reaches this point only if no street in the table has an empty name.
        if (name.empty())
            csv_.failAt(row, "street", given ? "название улицы стёрто, а номер " + std::to_string(*given) +
                                                    " — это «" + Cp1251ToUtf8(streets_.nameAt(*given)) +
                                                    "»: впишите название улицы"
                                              : "нет названия улицы");
        csv_.failAt(row, "street", "нет улицы «" + Cp1251ToUtf8(name) + "» в таблице улиц; может быть, «" +
                                       Cp1251ToUtf8(streets_.nearest(name)) + "»?");
    }

    // A text that lost its leading zeros since the directory it came from.
    void compareWithAgainst(const CsvRow& row, std::size_t index, const SubscriberRecord& record) const
    {
        const RecordTable& before = settings_.against->records;
        for (const FieldInfo& field : kRecordFields) {
            if (field.type != FieldType::text)
                continue;
            // Matched by record index, so the rows must number the records as the earlier
            // directory does.
            const std::string_view was = before.text(ColumnOf(field.field), index);
            const std::string& now = record.*field.text;
            // If "05" became "5" the import stops, while "6" passes as an ordinary edit. The test
            // for a change lets through a text that WithoutLeadingZeros leaves as it was.
            if (was.starts_with('0') && now != was && now == WithoutLeadingZeros(was))
                csv_.failAt(row, field.name,
                            "«" + Cp1251ToUtf8(now) + "», а в " + std::string(settings_.againstName) + " было «" +
                                Cp1251ToUtf8(was) + "»: таблица приняла текст за число и сняла ведущий ноль; " +
                                TableFile::kKeepAsText);
        }
    }

    void refuseMissing() const
    {
        std::vector<std::size_t> missing;
        for (std::size_t i = 0; i < records_.size(); ++i)
            if (records_[i].line == 0)
                missing.push_back(i);
        if (missing.empty())
            return;
        std::string what = "записей " + std::to_string(csv_.rowCount()) + ", а нужно ровно " +
                           std::to_string(kRecordCount) + ": не хватает " + std::to_string(missing.size());
        // Without an index column the gaps are just the tail of the table, so their numbers would
        // tell the user nothing.
        if (columns_.index)
            what += " (нет записей с index " + FirstFew(missing) + ")";
        csv_.failFile(what);
    }

    // The address is made from the fields, so an edit of it would be lost:
    // it must be what they make, or what they made before the edit of a
    // field (its street by number, the record in --against), or empty.
    void checkAddresses(const std::string& recordBytes) const
    {
        const auto directory = std::make_unique<Directory>();
        // Loads the very bytes the import returns, so the comparison covers what was serialised
        // and not only what was read.
        LoadDirectoryBytes(recordBytes, StreetBytes(streets_.table()), *directory);
        std::string composed;
        std::vector<std::size_t> ends;  // of each piece
        for (std::size_t i = 0; i < records_.size(); ++i) {
            // Trailing spaces count on neither side, and a blank cell skips the check.
            const std::string_view given = RightTrimmed(records_[i].address);
            if (given.empty())
                continue;
            composed.clear();
            ends.clear();
            // Collects running lengths: pieces of 6, 2 and 0 bytes give ends of 6, 8 and 8.
            // FieldAt uses them to tell which piece a byte belongs to.
            ForEachAddressPiece(*directory, i, [&](std::string_view piece) {
                composed += piece;
                ends.push_back(composed.size());
            });
            const std::string_view expected = RightTrimmed(composed);
            // The former address is composed only when the current one does not match. The
            // temporary string behind its view lives until the whole condition is evaluated.
            if (given == expected || given == RightTrimmed(formerAddress(i, composed, ends.front())))
                continue;
            // The original row was not kept; failAt reads nothing but the line number from it.
            const CsvRow row{records_[i].line, {}};
            csv_.failAt(row, "address",
                        "«" + Cp1251ToUtf8(given) + "» — не тот адрес, что составлен из полей записи: «" +
                            Cp1251ToUtf8(expected) + "». Адрес составляется из полей сам: правьте столбец «" +
                            std::string(FieldAt(given, expected, ends, directory->records.apartment(i) != 0)) +
                            "», а ячейку адреса можно оставить пустой");
        }
    }

    // The address as it was before a field was edited, as far as is known.
    std::string formerAddress(std::size_t index, const std::string& composed, std::size_t streetLength) const
    {
        // The earlier directory takes precedence, as it can undo an edit of any address field; the
        // number below can only undo a change of street.
        if (settings_.against) {
            std::string former;
            ForEachAddressPiece(*settings_.against, index, [&](std::string_view piece) { former += piece; });
            return former;
        }
        // Puts the street of the given number in front of what follows the first streetLength
        // bytes, the current street.
        if (const std::optional<std::uint16_t> given = records_[index].givenStreet)
            return std::string(streets_.nameAt(*given)) + composed.substr(streetLength);
        // With nothing known of the past, this repeats the address that has already failed to
        // match.
        return composed;
    }

    // Which field the first difference falls in. The pieces are the street,
    // the house (its prefix and text), the suffix, the building's pieces and,
    // when there is one, the apartment's two.
    static std::string_view FieldAt(std::string_view given, std::string_view expected,
                                    const std::vector<std::size_t>& ends, bool hasApartment)
    {
        // Ends at the first differing byte, or at the shorter length when one text begins the
        // other.
        std::size_t at = 0;
        while (at < given.size() && at < expected.size() && given[at] == expected[at])
            ++at;
        std::size_t piece = 0;
        // Finds the first piece ending after that byte, stopping at the last one. With ends 6, 8,
        // 10, 10, 13, byte 8 falls in piece 2, the house; byte 10 passes over the empty piece 3
        // into piece 4.
        while (piece + 1 < ends.size() && at >= ends[piece])
            ++piece;
        if (piece == 0)
            return "street";
        if (piece <= 2)
            return "house";
        if (piece == 3)
            return "houseSuffix";
        // The apartment's pieces are the last two: of 7 pieces, 5 and 6. Without hasApartment the
        // same positions belong to the building.
        if (hasApartment && piece + 2 >= ends.size())
            return "apartment";
        return "building";
    }

    // The table and the settings are held by reference and must outlive the import.
    const TableFile& csv_;
    StreetNames streets_;
    const ImportSettings& settings_;
    RecordColumns columns_;
    std::vector<ImportedRecord> records_;  // by record index
    std::size_t changedStreets_ = 0;
    std::vector<std::size_t> outsideTable_;  // lines
};

}  // namespace

ImportedFiles ImportDirectory(ImportSource records, ImportSource streets, const ImportSettings& settings)
{
    ImportedFiles files;
    try {
        // Both tables are parsed before either is checked, so an unreadable records table is
        // reported ahead of a wrong street.
        const TableFile recordTable(records, settings.encoding);
        const TableFile streetTable(streets, settings.encoding);
        // Has to stay alive through the call of bytes, because RecordImport refers to it.
        const auto table = std::make_unique<StreetTable>(ReadStreets(streetTable));
        files.streetBytes = StreetBytes(*table);
        files.recordBytes = RecordImport(recordTable, *table, settings).bytes(files.notes);
    } catch (const ImportProblem& problem) {
        // A fresh result, so street bytes already built are not returned beside an error. Other
        // exceptions pass through to the caller.
        return {{}, {}, problem.what(), {}};
    }
    return files;
}
