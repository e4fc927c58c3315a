#include "directory/RecordTable.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t kMaxColumnBytes = std::numeric_limits<std::uint32_t>::max();
constexpr std::size_t kFirstColumnBytes = 4096;

}  // namespace

RecordTable::RecordTable()
{
    for (Column& c : columns_)
        c.ends = std::make_unique_for_overwrite<std::uint32_t[]>(kRecordCount);
    streetIndices_ = std::make_unique_for_overwrite<std::uint16_t[]>(kRecordCount);
    apartments_ = std::make_unique_for_overwrite<std::uint16_t[]>(kRecordCount);
}

void RecordTable::clear()
{
    truncate(0);
}

void RecordTable::truncate(std::size_t count) noexcept
{
    if (count > loaded_)
        return;
    loaded_ = count;
    dropRecordInProgress();
}

// The column is not ready for the next record's text: the table is full, or
// this record's text was given before and is dropped.
void RecordTable::prepareSlot(Column& c)
{
    if (loaded_ >= kRecordCount)
        throw std::length_error("the record table is full");
    c.count = loaded_;
    c.size = loaded_ == 0 ? 0 : c.ends[loaded_ - 1];
}

// A larger store with the texts so far; the rest is left uninitialised.
void RecordTable::resize(Column& c, std::size_t capacity)
{
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (c.size != 0)
        std::memcpy(bytes.get(), c.bytes.get(), c.size);
    c.bytes = std::move(bytes);
    c.capacity = capacity;
}

void RecordTable::grow(Column& c, std::size_t needed)
{
    if (needed > kMaxColumnBytes - c.size)
        throw std::length_error("a record table column would exceed 4 GiB");
    resize(c, std::max({c.capacity * 2, c.size + needed, kFirstColumnBytes}));
}

// The blank alone, tabs stay. Out of line: a text with blanks to trim is
// rare, and inlined into the decoder's loop it took registers the loop needs.
[[gnu::noinline]] std::string_view RecordTable::trimmedAsStored(TextField field, std::string_view text) noexcept
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    if (field == TextField::building) {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
    }
    return text;
}

void RecordTable::reserveAtLoadedRate(std::uint64_t bytesToCome)
{
    if (loaded_ == 0)
        return;
    for (Column& c : columns_) {
        const std::uint64_t rate = std::uint64_t{c.size} * kRecordCount / loaded_;
        const std::uint64_t expected = std::min<std::uint64_t>(rate + rate / 4, c.size + bytesToCome);
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(expected + kFirstColumnBytes, kMaxColumnBytes));
        if (wanted > c.capacity)
            resize(c, wanted);
    }
}

void RecordTable::endRecord()
{
    if (loaded_ >= kRecordCount)
        throw std::length_error("the record table is full");
    // Each text column holds loaded_ or loaded_ + 1 texts: all were given
    // when their sum says so.
    std::size_t given = 0;
    for (const Column& c : columns_)
        given += c.count;
    if (given != kTextFieldCount * (loaded_ + 1)) {
        for (std::size_t i = 0; i < kTextFieldCount; ++i)
            if (columns_[i].count == loaded_)
                appendText(static_cast<TextField>(i), {});
    }
    apartments_[loaded_] = nextApartment_;
    streetIndices_[loaded_] = nextStreetIndex_;
    nextApartment_ = nextStreetIndex_ = 0;
    ++loaded_;
}

// The columns as the records loaded left them, a record in progress gone:
// truncate(loaded_). The decoder's runs call it directly; through truncate's
// test it measured some 4 % slower.
void RecordTable::dropRecordInProgress() noexcept
{
    for (Column& c : columns_) {
        c.count = loaded_;
        c.size = loaded_ == 0 ? 0 : c.ends[loaded_ - 1];
    }
    nextApartment_ = nextStreetIndex_ = 0;
}

RecordTable::BulkPlaces RecordTable::bulkPlaces() noexcept
{
    dropRecordInProgress();
    BulkPlaces places;
    places.next = loaded_;
    for (std::size_t i = 0; i < kTextFieldCount; ++i) {
        places.bytes[i] = columns_[i].bytes.get();
        places.sizes[i] = columns_[i].size;
        places.capacities[i] = columns_[i].capacity;
        places.ends[i] = columns_[i].ends.get();
    }
    places.streetIndices = streetIndices_.get();
    places.apartments = apartments_.get();
    return places;
}

bool RecordTable::makeRoom(std::size_t bytes)
{
    for (Column& c : columns_) {
        if (c.capacity - c.size >= bytes)
            continue;
        if (bytes > kMaxColumnBytes - c.size)
            return false;
        grow(c, bytes);
    }
    return true;
}

void RecordTable::commitBulk(std::size_t count) noexcept
{
    loaded_ += count;
    dropRecordInProgress();
}

void RecordTable::append(const SubscriberRecord& record)
{
    for (const FieldInfo& field : kRecordFields) {
        if (field.type == FieldType::number16)
            setNumber(field.field, record.*field.number);
        else
            appendText(ColumnOf(field.field), record.*field.text);
    }
    endRecord();
}

SubscriberRecord RecordTable::record(std::size_t index) const
{
    SubscriberRecord r;
    for (const FieldInfo& field : kRecordFields) {
        if (field.type == FieldType::number16)
            r.*field.number = number(field.field, index);
        else
            r.*field.text = text(ColumnOf(field.field), index);
    }
    return r;
}
