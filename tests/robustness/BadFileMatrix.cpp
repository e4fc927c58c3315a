/*
 * Builds a table of complete and damaged file pairs, each with the load result, error, rows and
 * search hits expected of it. One complete pair is serialised once, noting where its records,
 * fields and street names begin; the cases then cut, replace or extend those bytes and take their
 * expected offsets from the same notes. WriteCaseFiles puts the pair of one case into a folder.
 * The complete pair and the table are each built at first use and stay constant afterwards.
 */
#include "tests/robustness/BadFileMatrix.h"

#include "directory/Cp1251.h"
#include "directory/RecordSchema.h"
#include "directory/RussianPlural.h"
#include "tools/ArchiveWriter.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace {

// The fields of a record in file order, as the read error names them.
constexpr std::array<const char*, 7> kFieldNames = {
    "поле «номер улицы»", "поле «дом»",     "поле «литера дома»",    "поле «корпус»",
    "поле «квартира»",     "поле «телефон»", "поле «Ф.И.О./название»",
};
// The values index kFieldNames and the field start arrays, so the order here must stay the file
// order. The enum is unscoped so that it converts to an index by itself.
enum Field { streetField, houseField, suffixField, buildingField, apartmentField, phoneField, nameField };

const char* const kEndOfFile = "файл кончился раньше, чем ожидалось";
const char* const kSecondWideMarker = "второй признак текста UTF-16 на месте его длины";

// The two numbers can have different units: the length counts UTF-16 units for wide text, while
// the rest of the file is always counted in bytes. Ten wide units with three bytes left gives 10
// units against 3 bytes.
std::string PastEnd(std::uint64_t length, bool wide, std::uint64_t left)
{
    return "длина текста " + CountOf(length, wide ? kUtf16UnitNoun : kByteNoun) + " больше, чем осталось в файле (" +
           CountOf(left, kByteNoun) + ")";
}

constexpr std::size_t kLast = kRecordCount - 1;

// The first and last records are fixed, with all fields filled, because the cut cases and the
// expected rows use them. The others follow from their index: record 1 gets street 1, house 2,
// building 1, apartment 1 and phone 200001, with no house letter.
SubscriberRecord ValidRecord(std::size_t i)
{
    SubscriberRecord r;
    if (i == 0) {
        r = {3, "12", Cp1251("а"), "3", 16, "123456", Cp1251("Аптека")};
    } else if (i == kLast) {
        r = {90, "7", Cp1251("б"), "2", 15, "654321", Cp1251("Последний абонент")};
    } else {
        r.streetIndex = static_cast<std::uint16_t>(i % kStreetCount);
        r.house = std::to_string(1 + i % 150);
        r.building = std::to_string(i % 3);
        r.apartment = static_cast<std::uint16_t>(i % 200);
        r.phone = std::to_string(200000 + i);
        r.name = Cp1251("Абонент ") + std::to_string(i);
    }
    return r;
}

// Streets 3 and 90 are the ones the first and last records point to, so their names must agree
// with the addresses in FirstAndLastRows.
std::string ValidStreet(std::size_t i)
{
    if (i == 3)
        return Cp1251("Ленина");
    if (i == 90)
        return Cp1251("Заречная");
    return Cp1251("Улица ") + std::to_string(i);
}

// Complete files, and where each record, field and street name begins.
struct ValidFiles {
    std::string records;
    std::string streets;
    std::vector<std::size_t> recordStart;              // kRecordCount + 1 entries
    std::array<std::size_t, 8> firstFields{}, lastFields{};  // field starts, then the record's end
    std::vector<std::size_t> streetStart;              // kStreetCount + 1 entries
};

// Appends one record and returns where each field begins. The offsets are positions in the whole
// of out, not within the record, so they can be compared directly with file offsets in errors. The
// eighth entry is the record's end, which lets code use field + 1 even for the name.
std::array<std::size_t, 8> AppendRecordFields(std::string& out, const SubscriberRecord& r)
{
    std::array<std::size_t, 8> starts{};
    starts[streetField] = out.size();
    AppendUInt16(out, r.streetIndex);
    starts[houseField] = out.size();
    AppendArchiveString(out, r.house);
    starts[suffixField] = out.size();
    AppendArchiveString(out, r.houseSuffix);
    starts[buildingField] = out.size();
    AppendArchiveString(out, r.building);
    starts[apartmentField] = out.size();
    AppendUInt16(out, r.apartment);
    starts[phoneField] = out.size();
    AppendArchiveString(out, r.phone);
    starts[nameField] = out.size();
    AppendArchiveString(out, r.name);
    starts[7] = out.size();
    return starts;
}

const ValidFiles& Valid()
{
    static const ValidFiles files = [] {
        ValidFiles f;
        for (std::size_t i = 0; i < kRecordCount; ++i) {
            f.recordStart.push_back(f.records.size());
            const auto starts = AppendRecordFields(f.records, ValidRecord(i));
            if (i == 0)
                f.firstFields = starts;
            if (i == kLast)
                f.lastFields = starts;
        }
        // The extra entry at the end lets the size of record i be taken as the difference of
        // entries i + 1 and i, for the last record too.
        f.recordStart.push_back(f.records.size());
        for (std::size_t i = 0; i < kStreetCount; ++i) {
            f.streetStart.push_back(f.streets.size());
            AppendArchiveString(f.streets, ValidStreet(i));
        }
        f.streetStart.push_back(f.streets.size());
        return f;
    }();
    return files;
}

std::string Reading(std::size_t record, Field field)
{
    return "запись " + std::to_string(record) + ", " + kFieldNames[field];
}

// The offset is that of the field's first byte, its length prefix included, not the place where
// the bytes run out.
ExpectedError RecordError(std::size_t record, Field field, std::uint64_t offset, std::string problem)
{
    return {kRecordFileName, offset, Reading(record, field), std::move(problem)};
}

// The valid record file up to the last record's name, then these bytes.
std::string WithLastName(std::string_view nameBytes)
{
    return Valid().records.substr(0, Valid().lastFields[nameField]) + std::string(nameBytes);
}

// The same file with record i replaced.
std::string WithRecord(std::string records, std::size_t i, const SubscriberRecord& record)
{
    std::string bytes;
    AppendRecord(bytes, record);
    const auto& starts = Valid().recordStart;
    // The positions come from the untouched file, so records before i must still have their
    // original size. Nested calls work for records 1 and 2 because changing only the two-byte
    // street index keeps record 1 as long as it was.
    records.replace(starts[i], starts[i + 1] - starts[i], bytes);
    return records;
}

ExpectedRow RowOf(std::size_t i, const char* address)
{
    const SubscriberRecord r = ValidRecord(i);
    return {i, r.name, r.phone, Cp1251(address)};
}

std::vector<ExpectedRow> FirstAndLastRows()
{
    return {RowOf(0, "Ленина  д.12а,к.3 ,кв.16"), RowOf(kLast, "Заречная  д.7б,к.2 ,кв.15")};
}

SearchCriteria Criteria(std::string phone, std::string street, bool similar)
{
    SearchCriteria c;
    c.phoneText = std::move(phone);
    c.streetText = std::move(street);
    c.similar = similar;
    return c;
}

// A case that loads without an error: the counts keep the defaults of BadFileCase, and the first
// and last rows are expected unless the caller replaces them.
BadFileCase Loaded(std::string name, std::string records, std::string streets)
{
    BadFileCase c;
    c.name = std::move(name);
    c.recordBytes = std::move(records);
    c.streetBytes = std::move(streets);
    c.rows = FirstAndLastRows();
    return c;
}

// A case that stops with an error. The caller gives the number of records loaded before it; for an
// error in the street file the caller also sets how many streets were read.
BadFileCase Broken(std::string name, std::string records, std::string streets, ExpectedError error,
                   std::size_t recordsLoaded)
{
    BadFileCase c;
    c.name = std::move(name);
    c.recordBytes = std::move(records);
    c.streetBytes = std::move(streets);
    c.recordsLoaded = recordsLoaded;
    // An error in the record file means the street file is not read at all, which is no value
    // rather than zero. The name is compared before the error is moved away.
    if (error.fileName == kRecordFileName)
        c.streetsRead.reset();
    c.error = std::move(error);
    return c;
}

// A cut inside a field: half of it, at least one byte and at least one short.
std::size_t CutInside(const std::array<std::size_t, 8>& starts, Field field)
{
    // In the first record the phone occupies bytes 11 to 17, so the cut falls at 11 + 7 / 2 = 14.
    // The shortest fields have two bytes and are cut after the first.
    return starts[field] + (starts[field + 1] - starts[field]) / 2;
}

// What a field cut at CutInside gives: a number or a length prefix runs
// short, or the length read runs past the end.
std::string CutProblem(const std::array<std::size_t, 8>& starts, Field field)
{
    if (field == streetField || field == apartmentField)
        return kEndOfFile;
    const std::size_t cut = CutInside(starts, field);
    const std::size_t length = starts[field + 1] - starts[field] - 1;  // one-byte prefixes here
    // The bytes left are those between the prefix and the cut. For the first record's phone the
    // length is 18 - 11 - 1 = 6 and 14 - 11 - 1 = 2 bytes are left.
    return PastEnd(length, false, cut - starts[field] - 1);
}

std::vector<BadFileCase> MakeCases()
{
    const ValidFiles& v = Valid();
    std::vector<BadFileCase> cases;

    cases.push_back(Loaded("complete files", v.records, v.streets));

    // A file whose bytes are not set is not written at all, unlike the empty files below, which
    // exist and fail at their first read.
    BadFileCase noRecords;
    noRecords.name = "no test.TTT";
    noRecords.streetBytes = v.streets;
    noRecords.outcome = LoadOutcome::recordFileNotOpened;
    noRecords.recordsLoaded = 0;
    noRecords.streetsRead.reset();
    cases.push_back(noRecords);
    BadFileCase noStreets;
    noStreets.name = "no UUUU.str";
    noStreets.recordBytes = v.records;
    noStreets.outcome = LoadOutcome::streetFileNotOpened;
    noStreets.streetsRead.reset();
    cases.push_back(noStreets);

    cases.push_back(Broken("empty test.TTT", "", v.streets, RecordError(0, streetField, 0, kEndOfFile), 0));
    BadFileCase emptyStreets = Broken("empty UUUU.str", v.records, "",
                                      {kStreetFileName, 0, "название улицы 0", kEndOfFile}, kRecordCount);
    // Zero, not absent: the street file was opened and failed on its first name, after all records
    // had been loaded.
    emptyStreets.streetsRead = 0;
    cases.push_back(emptyStreets);

    // The cut in the first record must leave no record loaded, and the cut in the last one all but
    // that record.
    for (int f = streetField; f <= nameField; ++f) {
        const auto field = static_cast<Field>(f);
        cases.push_back(Broken("first record cut in " + std::string(kRecordFields[f].name),
                               v.records.substr(0, CutInside(v.firstFields, field)), v.streets,
                               RecordError(0, field, v.firstFields[f], CutProblem(v.firstFields, field)), 0));
        cases.push_back(Broken("last record cut in " + std::string(kRecordFields[f].name),
                               v.records.substr(0, CutInside(v.lastFields, field)), v.streets,
                               RecordError(kLast, field, v.lastFields[f], CutProblem(v.lastFields, field)), kLast));
    }

    // Cut exactly between two records, so the failure is at the first field of the next record, at
    // an offset equal to the file's size.
    cases.push_back(Broken("27134 records", v.records.substr(0, v.recordStart[kLast]), v.streets,
                           RecordError(kLast, streetField, v.recordStart[kLast], kEndOfFile), kLast));
    BadFileCase shortStreets = Broken("90 street names", v.records, v.streets.substr(0, v.streetStart[90]),
                                      {kStreetFileName, v.streetStart[90], "название улицы 90", kEndOfFile},
                                      kRecordCount);
    shortStreets.streetsRead = 90;
    cases.push_back(shortStreets);

    // A length that runs past the end, in each prefix form: ten announced, three there.
    const std::uint64_t nameAt = v.lastFields[nameField];
    // The views carry explicit lengths because some prefixes contain zero bytes, at which a plain
    // C string would end.
    const struct {
        const char* form;
        std::string_view prefix;
        bool wide;
        std::size_t prefixBytes;
    } pastEnd[] = {
        {"one-byte", std::string_view("\x0A", 1), false, 1},
        {"16-bit", std::string_view("\xFF\x0A\x00", 3), false, 3},
        {"32-bit", std::string_view("\xFF\xFF\xFF\x0A\x00\x00\x00", 7), false, 7},
        {"wide", std::string_view("\xFF\xFE\xFF\x0A", 4), true, 4},
    };
    for (const auto& p : pastEnd) {
        cases.push_back(Broken(std::string(p.form) + " length past the end", WithLastName(std::string(p.prefix) + "abc"),
                               v.streets, RecordError(kLast, nameField, nameAt, PastEnd(10, p.wide, 3)), kLast));
    }

    // 4 GiB announced in a file of a few bytes: refused at once, nothing that size allocated.
    std::string huge("\x03\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "abcdef", 15);
    BadFileCase hugeCase = Broken("4 GiB length in a small file", huge, v.streets,
                                  RecordError(0, houseField, 2, PastEnd(0xFFFFFFFFu, false, 6)), 0);
    // The ceiling of 1 MiB is far above anything a 15-byte file needs and far below the announced
    // length.
    hugeCase.mostBytesAllocated = 1 << 20;
    cases.push_back(hugeCase);

    // Only the house field of the last record is replaced; the bytes from the house letter on
    // stay, so the marker itself is the error and not a short file.
    cases.push_back(Broken("second wide-text marker",
                           v.records.substr(0, v.lastFields[houseField]) +
                               std::string("\xFF\xFE\xFF\xFF\xFE\xFF\x01" "a\x00", 9) +
                               v.records.substr(v.lastFields[suffixField]),
                           v.streets, RecordError(kLast, houseField, v.lastFields[houseField], kSecondWideMarker),
                           kLast));
    // Two units are announced, which need four bytes, but only three follow the four-byte prefix:
    // one whole unit and half of the next.
    cases.push_back(Broken("odd number of wide bytes at the end", WithLastName(std::string("\xFF\xFE\xFF\x02\x14\x04\x3E", 7)),
                           v.streets, RecordError(kLast, nameField, nameAt, PastEnd(2, true, 3)), kLast));

    // Street indices outside the table: loaded, shown without a street name,
    // met only by the wildcard street criterion.
    {
        SubscriberRecord r91 = ValidRecord(1), r65535 = ValidRecord(2);
        r91.streetIndex = 91;
        r65535.streetIndex = 65535;
        BadFileCase c = Loaded("street indices 91 and 65535", WithRecord(WithRecord(v.records, 1, r91), 2, r65535),
                               v.streets);
        c.rows.push_back(RowOf(1, "  д.2,к.1 ,кв.1"));
        c.rows.push_back(RowOf(2, "  д.3,к.2 ,кв.2"));
        for (std::size_t i : {1, 2}) {
            // Phones are unique here, also as parts of each other.
            const std::string phone = ValidRecord(i).phone;
            for (bool similar : {false, true}) {
                // The phone narrows each search to one record, so the street criterion alone
                // decides: the wildcard finds it, while an empty street and the street it had
                // before the change find nothing, in both search modes.
                c.searches.push_back({Criteria(phone, "*", similar), {i}});
                c.searches.push_back({Criteria(phone, "", similar), {}});
                c.searches.push_back({Criteria(phone, ValidStreet(i), similar), {}});
            }
        }
        // Record 92 has the street that record 1 had: still found by it.
        c.searches.push_back({Criteria(ValidRecord(92).phone, ValidStreet(1), false), {92}});
        cases.push_back(c);
    }

    // A name of 70000 bytes: loaded and shown whole by the core, cut by the list's buffer.
    {
        SubscriberRecord r = ValidRecord(kLast);
        r.name = std::string(70000, '\xDF');  // Я
        BadFileCase c = Loaded("name of 70000 bytes", WithRecord(v.records, kLast, r), v.streets);
        c.rows = {FirstAndLastRows()[0], {kLast, r.name, r.phone, Cp1251("Заречная  д.7б,к.2 ,кв.15")}};
        SearchCriteria longName;
        // One letter shorter than the name, so it can match only as a part of it; no other record
        // has a name nearly that long.
        longName.nameText = std::string(69999, '\xDF');
        c.searches.push_back({longName, {kLast}});
        cases.push_back(c);
    }

    {
        // The extra bytes look like the start of another record, yet the load must succeed and
        // only report how many bytes were left over.
        BadFileCase c = Loaded("trailing bytes after test.TTT", v.records + std::string("\x03\x00\x02\x31", 4), v.streets);
        c.recordTrailingBytes = 4;
        cases.push_back(c);
        c = Loaded("trailing bytes after UUUU.str", v.records, v.streets + std::string("\x05" "extra", 6));
        c.streetTrailingBytes = 6;
        cases.push_back(c);
    }
    return cases;
}

}  // namespace

SubscriberRecord MatrixRecord(std::size_t i)
{
    return ValidRecord(i);
}

std::string MatrixStreet(std::size_t i)
{
    return ValidStreet(i);
}

// Composes the full text from the parts, so the table can hold file, offset, place and problem
// separately; the final full stop is added here and must not be part of the problem.
std::string ExpectedError::Message() const
{
    return "Ошибка в файле " + fileName + " на смещении " + std::to_string(offset) + " (" + reading + "): " +
           problem + ".";
}

const std::vector<BadFileCase>& BadFileCases()
{
    static const std::vector<BadFileCase> cases = MakeCases();
    return cases;
}

void WriteCaseFiles(const BadFileCase& testCase, const std::filesystem::path& folder)
{
    const auto write = [&](const char* fileName, const std::optional<std::string>& bytes) {
        const auto path = folder / fileName;
        // Removed first even when nothing is written, so that a file left by the previous case
        // cannot stand in for one that should be missing. Removing a file that does not exist is
        // no error.
        std::filesystem::remove(path);
        if (!bytes)
            return;
        std::ofstream file(path, std::ios::binary);
        file.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
        // Writing to a stream that could not be opened also sets the failure state, so this one
        // check covers both.
        if (!file)
            throw std::runtime_error("cannot write " + path.string());
    };
    write(kRecordFileName, testCase.recordBytes);
    write(kStreetFileName, testCase.streetBytes);
}

std::string Cp1251(const char* utf8)
{
    std::string out;
    // Text that cannot be converted stops the test with an exception instead of putting wrong
    // bytes into the files or the expected rows.
    if (!Utf8ToCp1251(utf8, out))
        throw std::invalid_argument("no Windows-1251 form");
    return out;
}
