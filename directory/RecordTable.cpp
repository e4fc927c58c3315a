#include "directory/RecordTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// The columns of the record's text fields, which endRecord completes.
constexpr auto kTextFields = [] {
    constexpr std::size_t count = [] {
        std::size_t n = 0;
        for (const FieldInfo& field : kRecordFields)
            n += field.type == FieldType::text ? 1 : 0;
        return n;
    }();
    std::array<TextField, count> columns{};
    std::size_t n = 0;
    for (const FieldInfo& field : kRecordFields)
        if (field.type == FieldType::text)
            columns[n++] = ColumnOf(field.field);
    return columns;
}();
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
    for (Column& c : columns_) {
        c.count = count;
        c.size = count == 0 ? 0 : c.ends[count - 1];
    }
    loaded_ = count;
    nextApartment_ = nextStreetIndex_ = 0;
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

// House at the right, building at both ends; the blank alone, tabs stay.
std::string_view RecordTable::trimmed(TextField field, std::string_view text) noexcept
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
    // Each text column holds loaded_ or loaded_ + 1 texts: all five were
    // given when their sum says so.
    std::size_t given = 0;
    for (TextField field : kTextFields)
        given += column(field).count;
    if (given != std::size(kTextFields) * (loaded_ + 1)) {
        for (TextField field : kTextFields)
            if (column(field).count == loaded_)
                appendText(field, {});
    }
    apartments_[loaded_] = nextApartment_;
    streetIndices_[loaded_] = nextStreetIndex_;
    nextApartment_ = nextStreetIndex_ = 0;
    ++loaded_;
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
