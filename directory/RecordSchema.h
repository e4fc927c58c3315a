#pragma once

#include "directory/SubscriberRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

// The fields of a record, in the order in which test.TTT stores them (and
// SubscriberRecord declares them). The loader, the archive writer, the sample
// generator and kesto-cli's rows all walk this table, so that a field is
// added, renamed or moved here, in one place.
enum class RecordField : std::uint8_t { streetIndex, house, houseSuffix, building, apartment, phone, name };

enum class FieldType : std::uint8_t {
    number16,  // unsigned 16-bit, little-endian
    text,      // an archive string, Windows-1251 once read
};

struct FieldInfo {
    RecordField field;
    FieldType type;
    std::string_view name;   // the column name of kesto-cli's rows and of the csv files
    std::string_view label;  // Russian, for messages: поле «дом»
    // Where a SubscriberRecord holds the field: the one that fits its type.
    std::uint16_t SubscriberRecord::*number = nullptr;
    std::string SubscriberRecord::*text = nullptr;
};

inline constexpr std::array<FieldInfo, 7> kRecordFields{{
    {RecordField::streetIndex, FieldType::number16, "streetIndex", "номер улицы", &SubscriberRecord::streetIndex},
    {RecordField::house, FieldType::text, "house", "дом", nullptr, &SubscriberRecord::house},
    {RecordField::houseSuffix, FieldType::text, "houseSuffix", "литера дома", nullptr, &SubscriberRecord::houseSuffix},
    {RecordField::building, FieldType::text, "building", "корпус", nullptr, &SubscriberRecord::building},
    {RecordField::apartment, FieldType::number16, "apartment", "квартира", &SubscriberRecord::apartment},
    {RecordField::phone, FieldType::text, "phone", "телефон", nullptr, &SubscriberRecord::phone},
    {RecordField::name, FieldType::text, "name", "Ф.И.О./название", nullptr, &SubscriberRecord::name},
}};

// The text fields, each a column of the record table.
inline constexpr std::size_t kTextFieldCount = [] {
    std::size_t n = 0;
    for (const FieldInfo& field : kRecordFields)
        n += field.type == FieldType::text ? 1 : 0;
    return n;
}();

constexpr const FieldInfo& FieldInfoOf(RecordField field) noexcept
{
    return kRecordFields[static_cast<std::size_t>(field)];
}

// The table is indexed by its own enum.
static_assert([] {
    for (std::size_t i = 0; i < kRecordFields.size(); ++i)
        if (static_cast<std::size_t>(kRecordFields[i].field) != i ||
            (kRecordFields[i].type == FieldType::number16) != (kRecordFields[i].number != nullptr) ||
            (kRecordFields[i].type == FieldType::text) != (kRecordFields[i].text != nullptr))
            return false;
    return true;
}());

// Calls visit(info) for each field in file order, unrolled at compile time:
// the loader runs it for every record of the file.
template <class Visit>
constexpr void ForEachRecordField(Visit&& visit)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (visit(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<kRecordFields.size()>{});
}
