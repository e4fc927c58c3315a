#include "RecordTable.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

constexpr TextField kTextFields[] = {TextField::house, TextField::houseSuffix, TextField::building,
                                     TextField::phone, TextField::name};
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
    for (Column& c : columns_) {
        c.size = 0;
        c.count = 0;
    }
    loaded_ = 0;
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

void RecordTable::endRecord(std::uint16_t streetIndex, std::uint16_t apartment)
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
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, apartment).ptr;
    appendText(TextField::apartment, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    apartments_[loaded_] = apartment;
    streetIndices_[loaded_] = streetIndex;
    ++loaded_;
}

void RecordTable::append(const SubscriberRecord& record)
{
    appendText(TextField::house, record.house);
    appendText(TextField::houseSuffix, record.houseSuffix);
    appendText(TextField::building, record.building);
    appendText(TextField::phone, record.phone);
    appendText(TextField::name, record.name);
    endRecord(record.streetIndex, record.apartment);
}

SubscriberRecord RecordTable::record(std::size_t index) const
{
    SubscriberRecord r;
    r.streetIndex = streetIndex(index);
    r.house = text(TextField::house, index);
    r.houseSuffix = text(TextField::houseSuffix, index);
    r.building = text(TextField::building, index);
    r.apartment = apartment(index);
    r.phone = text(TextField::phone, index);
    r.name = text(TextField::name, index);
    return r;
}

std::size_t RecordTable::textEnd(TextField field, std::size_t index) const noexcept
{
    const Column& c = column(field);
    const std::size_t last = std::min(index + 1, loaded_);
    return last == 0 ? 0 : c.ends[last - 1];
}

std::size_t RecordTable::textBegin(TextField field, std::size_t index) const noexcept
{
    return index == 0 ? 0 : textEnd(field, index - 1);
}

std::string_view RecordTable::columnBytes(TextField field, std::size_t first, std::size_t last) const noexcept
{
    const std::size_t begin = textBegin(field, first);
    const std::size_t end = first < last ? textEnd(field, last - 1) : begin;
    return std::string_view(column(field).bytes.get() + begin, end - begin);
}

