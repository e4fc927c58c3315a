#pragma once

#include "SubscriberRecord.h"

#include <cstdint>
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
    apartment,  // the apartment number written as unsigned decimal ("%u")
};

// The kRecordCount records, stored by field. Records arrive strictly in file
// order; the ones not (yet) loaded read as empty records.
class RecordTable {
public:
    RecordTable();

    static constexpr std::size_t size() noexcept { return kRecordCount; }
    std::size_t loadedCount() const noexcept;

    // Takes the next record in file order. House and building are stored
    // trimmed of blanks (house at the right, building at both ends), so that
    // the search and the rows see the same texts from the start.
    void append(const SubscriberRecord& record);
    void clear();

    SubscriberRecord record(std::size_t index) const;
    std::string_view text(TextField field, std::size_t index) const noexcept;
    std::uint16_t streetIndex(std::size_t index) const noexcept;
    std::uint16_t apartment(std::size_t index) const noexcept;

    // A field's bytes for records [first, last), and where each text ends.
    std::string_view columnBytes(TextField field, std::size_t first, std::size_t last) const noexcept;
    std::size_t textBegin(TextField field, std::size_t index) const noexcept;

private:
    struct Column {
        std::string bytes;
        std::vector<std::uint32_t> ends;  // ends[i]: one past the last byte of text i
    };
    static constexpr std::size_t kFieldCount = 6;

    Column columns_[kFieldCount];
    std::vector<std::uint16_t> streetIndices_;
    std::vector<std::uint16_t> apartments_;
};
