#pragma once

#include "directory/RecordSchema.h"
#include "directory/ShortCopy.h"
#include "directory/SubscriberRecord.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The texts of one field for all records, laid end to end, so that a search
// can run over a field's bytes in one pass. In the text fields' file order.
enum class TextField : std::uint8_t {
    house,
    houseSuffix,
    building,
    phone,
    name,
};

// The column of a text field of the record. A number field has none: asking
// for its column is a fault, which fails to compile where the field is known
// at compile time.
constexpr TextField ColumnOf(RecordField field) noexcept
{
    switch (field) {
    case RecordField::house: return TextField::house;
    case RecordField::houseSuffix: return TextField::houseSuffix;
    case RecordField::building: return TextField::building;
    case RecordField::phone: return TextField::phone;
    case RecordField::name: return TextField::name;
    case RecordField::streetIndex:
    case RecordField::apartment: break;
    }
    std::abort();
}

// Column i holds the i-th text field in file order, so that the columns are
// counted by the schema.
static_assert([] {
    std::size_t n = 0;
    for (const FieldInfo& field : kRecordFields)
        if (field.type == FieldType::text && static_cast<std::size_t>(ColumnOf(field.field)) != n++)
            return false;
    return n == kTextFieldCount;
}());

// The kRecordCount records, stored by field. Records arrive strictly in file
// order; the ones not (yet) loaded read as empty records (all texts empty,
// numbers 0) and no search finds them.
class RecordTable {
public:
    RecordTable();

    // The records it can hold, loaded or not.
    static constexpr std::size_t capacity() noexcept { return kRecordCount; }
    std::size_t loadedCount() const noexcept { return loaded_; }

    // Takes the next record in file order. House and building are stored
    // trimmed of blanks (house at the right, building at both ends), so that
    // the search and the rows see the same texts from the start.
    // Throws std::length_error when the table is full or a column would
    // exceed 4 GiB.
    void append(const SubscriberRecord& record);
    void clear();
    // Drops the records from `count` on and a record being appended (none
    // when count > loadedCount), keeping the memory for the next ones.
    void truncate(std::size_t count) noexcept;

    // The loader's way to append without a copy of its own: the fields of
    // the next record, each text straight into its column (trimmed as by
    // append), then endRecord. A field not given is empty or 0; a field
    // given twice for one record replaces the first.
    void appendText(TextField field, std::string_view text);
    void setNumber(RecordField field, std::uint16_t value) noexcept
    {
        (field == RecordField::streetIndex ? nextStreetIndex_ : nextApartment_) = value;
    }
    void endRecord();

    // The bulk way, for a decoder that writes many records straight into
    // the stores: the places of the records from loadedCount() on, valid
    // until the table next changes. For each record the decoder writes both
    // numbers and, column by column, the text's bytes at bytes + sizes and
    // its end; then commitBulk. Nothing is checked: it keeps within
    // capacities and kRecordCount, and stores house and building trimmed
    // (trimmedAsStored).
    struct BulkPlaces {
        std::size_t next = 0;  // the index of the next record
        std::array<char*, kTextFieldCount> bytes{};
        std::array<std::size_t, kTextFieldCount> sizes{};       // bytes in use
        std::array<std::size_t, kTextFieldCount> capacities{};  // bytes there are
        std::array<std::uint32_t*, kTextFieldCount> ends{};     // ends[c][i]: one past record i's text
        std::uint16_t* streetIndices = nullptr;
        std::uint16_t* apartments = nullptr;
    };
    // Drops a record in progress.
    BulkPlaces bulkPlaces() noexcept;
    // Grows each column with less than `bytes` free past its texts; false,
    // with nothing lost, when one cannot grow that far (4 GiB).
    bool makeRoom(std::size_t bytes);
    // Takes the next `count` records as written through bulkPlaces(); the
    // columns' sizes follow from the last one's ends.
    void commitBulk(std::size_t count) noexcept;
    // A text as the table stores it: house without blanks at the right,
    // building without them at either end.
    static std::string_view trimmedAsStored(TextField field, std::string_view text) noexcept;

    // Sizes each column for all kRecordCount records at the rate of the
    // records loaded so far, so that a load seldom has to move a column;
    // never beyond what the bytes still to come could add.
    void reserveAtLoadedRate(std::uint64_t bytesToCome);

    SubscriberRecord record(std::size_t index) const;
    std::string_view text(TextField field, std::size_t index) const noexcept;
    std::uint16_t streetIndex(std::size_t index) const noexcept
    {
        return index < loaded_ ? streetIndices_[index] : 0;
    }
    std::uint16_t apartment(std::size_t index) const noexcept { return index < loaded_ ? apartments_[index] : 0; }
    std::uint16_t number(RecordField field, std::size_t index) const noexcept
    {
        return field == RecordField::streetIndex ? streetIndex(index) : apartment(index);
    }

    // The stores themselves, for passes over every loaded record: a column's
    // bytes (each record's text ends where the next begins), the end of each
    // loaded record's text, and the numbers of each loaded record.
    const char* columnData(TextField field) const noexcept { return column(field).bytes.get(); }
    std::span<const std::uint32_t> textEnds(TextField field) const noexcept
    {
        return {column(field).ends.get(), loaded_};
    }
    std::span<const std::uint16_t> streetIndices() const noexcept { return {streetIndices_.get(), loaded_}; }
    std::span<const std::uint16_t> apartments() const noexcept { return {apartments_.get(), loaded_}; }

private:
    // One field of every record. bytes grows by doubling, uninitialised, and
    // only its first `size` bytes hold texts, so that appending is a copy and
    // two stores.
    struct Column {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t size = 0;
        std::unique_ptr<std::uint32_t[]> ends;  // ends[i]: one past the last byte of text i
        std::size_t count = 0;                  // texts in the column
    };

    Column& column(TextField field) noexcept { return columns_[static_cast<std::size_t>(field)]; }
    const Column& column(TextField field) const noexcept { return columns_[static_cast<std::size_t>(field)]; }
    void prepareSlot(Column& c);
    static void grow(Column& c, std::size_t needed);
    static void resize(Column& c, std::size_t capacity);
    // The column's slot for the next record's text, and the text as stored.
    Column& slotFor(TextField field, std::string_view& text);
    void dropRecordInProgress() noexcept;

    Column columns_[kTextFieldCount];
    // kRecordCount entries each, the first loaded_ in use; none is read
    // before it is written, so none is initialised.
    std::unique_ptr<std::uint16_t[]> streetIndices_;
    std::unique_ptr<std::uint16_t[]> apartments_;
    std::size_t loaded_ = 0;
    std::uint16_t nextStreetIndex_ = 0;  // the numbers of the record being appended
    std::uint16_t nextApartment_ = 0;
};

// Inline: the loader calls it for every text of the file.
inline RecordTable::Column& RecordTable::slotFor(TextField field, std::string_view& text)
{
    Column& c = column(field);
    if (c.count != loaded_ || loaded_ >= kRecordCount)
        prepareSlot(c);
    // Blanks to trim are rare: only a text that ends (or a building that
    // begins) with one takes the call.
    if ((field == TextField::house || field == TextField::building) && !text.empty() &&
        (text.back() == ' ' || (field == TextField::building && text.front() == ' ')))
        text = trimmedAsStored(field, text);
    return c;
}

inline void RecordTable::appendText(TextField field, std::string_view text)
{
    Column& c = slotFor(field, text);
    if (text.size() > c.capacity - c.size)
        grow(c, text.size());
    CopyShortText(c.bytes.get() + c.size, text.data(), text.size());
    c.size += text.size();
    c.ends[c.count++] = static_cast<std::uint32_t>(c.size);
}

// Inline: the search reads a candidate's texts through it.
inline std::string_view RecordTable::text(TextField field, std::size_t index) const noexcept
{
    if (index >= loaded_)
        return {};
    const Column& c = column(field);
    const std::size_t begin = index == 0 ? 0 : c.ends[index - 1];
    return std::string_view(c.bytes.get() + begin, c.ends[index] - begin);
}
