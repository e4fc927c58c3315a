#include "RecordTable.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace {

constexpr TextField kTextFields[] = {TextField::house, TextField::houseSuffix, TextField::building,
                                     TextField::phone, TextField::name};

std::string_view TrimRight(std::string_view text) noexcept
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

std::string_view TrimLeft(std::string_view text) noexcept
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

}  // namespace

RecordTable::RecordTable()
{
    clear();
}

void RecordTable::clear()
{
    for (Column& c : columns_) {
        c.bytes.clear();
        c.ends.clear();
        c.ends.reserve(kRecordCount);
    }
    streetIndices_.clear();
    streetIndices_.reserve(kRecordCount);
    apartments_.clear();
    apartments_.reserve(kRecordCount);
}

std::size_t RecordTable::loadedCount() const noexcept
{
    return streetIndices_.size();
}

void RecordTable::appendText(TextField field, std::string_view text)
{
    if (loadedCount() >= kRecordCount)
        throw std::length_error("the record table is full");
    if (field == TextField::house)
        text = TrimRight(text);
    else if (field == TextField::building)
        text = TrimRight(TrimLeft(text));
    Column& c = column(field);
    if (c.ends.size() > loadedCount()) {  // given twice: the second replaces the first
        c.ends.pop_back();
        c.bytes.resize(c.ends.empty() ? 0 : c.ends.back());
    }
    if (text.size() > std::numeric_limits<std::uint32_t>::max() - c.bytes.size())
        throw std::length_error("a record table column would exceed 4 GiB");
    c.bytes.append(text);
    c.ends.push_back(static_cast<std::uint32_t>(c.bytes.size()));
}

void RecordTable::endRecord(std::uint16_t streetIndex, std::uint16_t apartment)
{
    if (loadedCount() >= kRecordCount)
        throw std::length_error("the record table is full");
    for (TextField field : kTextFields) {
        if (column(field).ends.size() == loadedCount())
            appendText(field, {});
    }
    char digits[8];
    const auto written = std::to_chars(digits, digits + sizeof digits, apartment).ptr;
    appendText(TextField::apartment, std::string_view(digits, static_cast<std::size_t>(written - digits)));
    apartments_.push_back(apartment);
    streetIndices_.push_back(streetIndex);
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
    return index < loadedCount() ? c.ends[index] : (loadedCount() == 0 ? 0 : c.ends[loadedCount() - 1]);
}

std::size_t RecordTable::textBegin(TextField field, std::size_t index) const noexcept
{
    return index == 0 ? 0 : textEnd(field, index - 1);
}

std::string_view RecordTable::text(TextField field, std::size_t index) const noexcept
{
    if (index >= loadedCount())
        return {};
    const std::size_t begin = textBegin(field, index);
    return std::string_view(column(field).bytes).substr(begin, textEnd(field, index) - begin);
}

std::string_view RecordTable::columnBytes(TextField field, std::size_t first, std::size_t last) const noexcept
{
    if (first >= last)
        return {};
    const std::size_t begin = textBegin(field, first);
    return std::string_view(column(field).bytes).substr(begin, textEnd(field, last - 1) - begin);
}

std::uint16_t RecordTable::streetIndex(std::size_t index) const noexcept
{
    return index < loadedCount() ? streetIndices_[index] : 0;
}

std::uint16_t RecordTable::apartment(std::size_t index) const noexcept
{
    return index < loadedCount() ? apartments_[index] : 0;
}
