/*
 * EncodeRows runs in the module and DecodeRows in the program, so the two must change together.
 * Numbers are eight bytes in the machine's own order, which suffices because both sides share one
 * process.
 */
#pragma once

// The rows of a table as the workbook module hands them to kesto-cli: one
// buffer of numbers and length-prefixed texts, read back with every length
// checked against what is left.
#include "cli/TableFile.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

inline void PutNumber(std::string& out, std::uint64_t value)
{
    char bytes[8];
    std::memcpy(bytes, &value, sizeof bytes);
    out.append(bytes, sizeof bytes);
}

// Layout: row count, then for each row its line, field count and fields, each field after its
// size. One row with "a" and "bc" takes 8 + 16 + 9 + 10 = 43 bytes.
inline std::string EncodeRows(const TableRows& table)
{
    std::string out;
    PutNumber(out, table.rows.size());
    for (const CsvRow& row : table.rows) {
        PutNumber(out, row.line);
        PutNumber(out, row.fields.size());
        for (const std::string& field : row.fields) {
            PutNumber(out, field.size());
            out += field;
        }
    }
    return out;
}

// Takes values off the front of a buffer it does not own, which must outlive the reader and the
// views text() returns.
class WireReader {
public:
    explicit WireReader(std::string_view bytes) : rest_(bytes) {}
    std::optional<std::uint64_t> number()
    {
        if (rest_.size() < 8)
            return std::nullopt;
        std::uint64_t value = 0;
        std::memcpy(&value, rest_.data(), 8);
        rest_.remove_prefix(8);
        return value;
    }
    std::optional<std::string_view> text()
    {
        const std::optional<std::uint64_t> size = number();
        // The size is already consumed when this fails, so reading cannot resume after a nullopt.
        if (!size || *size > rest_.size())
            return std::nullopt;
        const std::string_view text = rest_.substr(0, *size);
        rest_.remove_prefix(*size);
        return text;
    }

private:
    std::string_view rest_;
};

inline std::optional<std::vector<CsvRow>> DecodeRows(std::string_view bytes)
{
    WireReader reader(bytes);
    const std::optional<std::uint64_t> count = reader.number();
    // A row takes at least 16 bytes, its line and field count, so a larger count cannot be true
    // and is refused before the vector is allocated.
    if (!count || *count > bytes.size() / 16)
        return std::nullopt;
    std::vector<CsvRow> rows(static_cast<std::size_t>(*count));
    for (CsvRow& row : rows) {
        const std::optional<std::uint64_t> line = reader.number(), fields = reader.number();
        // Likewise a field takes at least 8 bytes, its size: 43 bytes allow at most 5, which
        // bounds the reserve below.
        if (!line || !fields || *fields > bytes.size() / 8)
            return std::nullopt;
        row.line = static_cast<std::size_t>(*line);
        row.fields.reserve(static_cast<std::size_t>(*fields));
        for (std::uint64_t i = 0; i < *fields; ++i) {
            const std::optional<std::string_view> text = reader.text();
            if (!text)
                return std::nullopt;
            row.fields.emplace_back(*text);
        }
    }
    return rows;
}
