#pragma once

#include "directory/RecordSchema.h"
#include "directory/ShortCopy.h"
#include "directory/SubscriberRecord.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The texts of one field for all records, laid end to end, so that a search
// can run over a field's bytes in one pass.
enum class TextField : std::uint8_t {
    house,
    houseSuffix,
    building,
    phone,
    name,
};

// The column of a text field of the record.
constexpr TextField ColumnOf(RecordField field) noexcept
{
    switch (field) {
    case RecordField::house: return TextField::house;
    case RecordField::houseSuffix: return TextField::houseSuffix;
    case RecordField::building: return TextField::building;
    case RecordField::phone: return TextField::phone;
    default: return TextField::name;
    }
}

// The kRecordCount records, stored by field. Records arrive strictly in file
// order; the ones not (yet) loaded read as empty records (all texts empty,
// numbers 0) and no search finds them.
class RecordTable {
public:
    RecordTable();

    static constexpr std::size_t size() noexcept { return kRecordCount; }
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
    // The same for a text followed by at least kTextSlack readable bytes
    // (the rest of the loader's buffer): a short text is moved as one block
    // of kTextSlack bytes, with no branch on its length.
    static constexpr std::size_t kTextSlack = 32;
    void appendTextWithSlack(TextField field, std::string_view text);
    void setNumber(RecordField field, std::uint16_t value) noexcept
    {
        (field == RecordField::streetIndex ? nextStreetIndex_ : nextApartment_) = value;
    }
    void endRecord();

    // The loader's way for the bulk of the file, a run of records at a time:
    // takes, from bytes in the file's layout, record after record while each
    // is short (every text with a one-byte prefix), has at least
    // kLongestShortRecord + kTextSlack bytes from its start, fits its
    // columns without their growing (the per-text appends grow them), and
    // no more than maxRecords. A record in progress is dropped. Returns the
    // bytes taken; loadedCount() tells the records.
    static constexpr std::size_t kLongestShortRecord = 2 * 2 + 5 * (1 + 254);
    std::size_t appendShortRecords(std::string_view bytes, std::size_t maxRecords);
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
    static constexpr std::size_t kFieldCount = 5;
    struct ShortRun;  // the places appendShortRecords holds in locals

    Column& column(TextField field) noexcept { return columns_[static_cast<std::size_t>(field)]; }
    const Column& column(TextField field) const noexcept { return columns_[static_cast<std::size_t>(field)]; }
    void prepareSlot(Column& c);
    static void grow(Column& c, std::size_t needed);
    static void resize(Column& c, std::size_t capacity);
    static std::string_view trimmed(TextField field, std::string_view text) noexcept;
    // The column's slot for the next record's text, and the text as stored.
    Column& slotFor(TextField field, std::string_view& text);
    void dropRecordInProgress() noexcept;

    Column columns_[kFieldCount];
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
        text = trimmed(field, text);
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

inline void RecordTable::appendTextWithSlack(TextField field, std::string_view text)
{
    Column& c = slotFor(field, text);
    // Room for the whole block; only the text's own bytes count as used.
    if (text.size() + kTextSlack > c.capacity - c.size)
        grow(c, text.size() + kTextSlack);
    if (text.size() <= kTextSlack)
        std::memcpy(c.bytes.get() + c.size, text.data(), kTextSlack);
    else
        std::memcpy(c.bytes.get() + c.size, text.data(), text.size());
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

// The dialog holds the table by value on the main thread's stack.
static_assert(sizeof(RecordTable) < 64 * 1024);
