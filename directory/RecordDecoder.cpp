#include "directory/RecordDecoder.h"

#include "directory/ReadError.h"
#include "directory/RecordSchema.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The records after which the columns are sized for the whole file.
constexpr std::size_t kFirstBlock = 271;

// A short record: every text with a one-byte prefix, 00 .. FE.
constexpr std::size_t kLongestShortText = 254;
// Where each field of a short record begins, counted without the texts
// before it: two bytes per number, one per length prefix; the last entry is
// all the record's bytes but its texts.
constexpr auto kFixedBytesBefore = [] {
    std::array<std::size_t, kRecordFields.size() + 1> before{};
    for (std::size_t i = 0; i < kRecordFields.size(); ++i)
        before[i + 1] = before[i] + (kRecordFields[i].type == FieldType::number16 ? 2 : 1);
    return before;
}();
constexpr std::size_t kLongestShortRecord = kFixedBytesBefore.back() + kTextFieldCount * kLongestShortText;
// How far a text's move may read past the text and write past its end in
// its column: a short text moves as one fixed-size block.
constexpr std::size_t kTextSlack = 32;

// What a read error names for each field: "поле «дом»".
using FieldReadings = std::array<std::string, kRecordFields.size()>;

FieldReadings MakeFieldReadings()
{
    FieldReadings readings;
    for (const FieldInfo& field : kRecordFields)
        readings[static_cast<std::size_t>(field.field)] = "поле «" + std::string(field.label) + "»";
    return readings;
}

// The plain path: one record, fields in file order, each text straight from
// the archive's buffer into its column.
void ReadRecord(ArchiveReader& archive, RecordTable& records, const FieldReadings& readings)
{
    ForEachRecordField([&](auto index) {
        constexpr FieldInfo field = kRecordFields[index];
        if constexpr (field.type == FieldType::number16)
            records.setNumber(field.field, archive.readUInt16(readings[index]));
        else
            records.appendText(ColumnOf(field.field), archive.readText(readings[index]));
    });
    records.endRecord();
}

// The fast path's state for one run. Places in locals: the table's places
// held in registers for the whole run; read from the table, they would be
// reloaded after every store of a text's bytes, which may alias them. With
// the groups below and the records that end with their last text, the runs
// took the load from about 605 to about 400 µs.
class ShortRun {
public:
    explicit ShortRun(const RecordTable::BulkPlaces& places) noexcept
        : bytes_(places.bytes), sizes_(places.sizes), capacities_(places.capacities), ends_(places.ends),
          streetIndices_(places.streetIndices), apartments_(places.apartments)
    {
    }

    // The records that surely fit in every column, whatever their texts.
    // Unrolled: a column indexed at run time would keep the sizes out of
    // registers.
    std::size_t recordsThatFit() const noexcept
    {
        auto fit = [](std::size_t room) { return room < kTextSlack ? 0 : (room - kTextSlack) / kLongestShortText; };
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::min({fit(capacities_[I] - sizes_[I])...});
        }(std::make_index_sequence<kTextFieldCount>{});
    }

    // Record `index` from at: past its bytes, or null when it is not short.
    // Each field's place is a fixed offset from at plus the lengths of the
    // texts before it, so that the chain of dependent loads is one load and
    // one add per text.
    const unsigned char* take(const unsigned char* at, std::size_t index) noexcept
    {
        const unsigned char* lengths = at;  // at, plus the lengths of the texts so far
        auto field = [&](auto i) {
            constexpr FieldInfo info = kRecordFields[i];
            const unsigned char* const place = lengths + kFixedBytesBefore[i];
            if constexpr (info.type == FieldType::number16) {
                const auto value = static_cast<std::uint16_t>(place[0] | (place[1] << 8));
                (info.field == RecordField::streetIndex ? streetIndices_ : apartments_)[index] = value;
                return true;
            } else {
                const std::size_t length = place[0];
                if (length > kLongestShortText)
                    return false;
                constexpr TextField column = ColumnOf(info.field);
                constexpr auto c = static_cast<std::size_t>(column);
                std::string_view text(reinterpret_cast<const char*>(place + 1), length);
                // Trimming is rare: one test of the text's last byte (and a
                // building's first). An empty text's last byte is its prefix,
                // 0, and its first the next field's, at worst a needless call.
                if constexpr (column == TextField::house || column == TextField::building) {
                    if (place[length] == ' ' || (column == TextField::building && place[1] == ' ')) [[unlikely]]
                        text = RecordTable::trimmedAsStored(column, text);
                }
                // Block moves: most texts are a few bytes, and one 16-byte
                // block moves any of them with no branch on the length
                // beyond its class. Moving short texts as blocks from a
                // local pointer took the load from 770-940 to 600-680 µs.
                char* const to = bytes_[c] + sizes_[c];
                if (text.size() <= kTextSlack / 2) [[likely]]
                    std::memcpy(to, text.data(), kTextSlack / 2);
                else if (text.size() <= kTextSlack)
                    std::memcpy(to, text.data(), kTextSlack);
                else
                    std::memcpy(to, text.data(), text.size());
                sizes_[c] += text.size();
                ends_[c][index] = static_cast<std::uint32_t>(sizes_[c]);
                lengths += length;
                return true;
            }
        };
        const bool taken = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (field(std::integral_constant<std::size_t, I>{}) && ...);
        }(std::make_index_sequence<kRecordFields.size()>{});
        return taken ? lengths + kFixedBytesBefore.back() : nullptr;
    }

private:
    std::array<char*, kTextFieldCount> bytes_;
    std::array<std::size_t, kTextFieldCount> sizes_;
    std::array<std::size_t, kTextFieldCount> capacities_;
    std::array<std::uint32_t*, kTextFieldCount> ends_;
    std::uint16_t* streetIndices_;
    std::uint16_t* apartments_;
};

// How a run ended.
struct RunTaken {
    std::size_t bytes = 0;
    std::size_t records = 0;
    bool outOfRoom = false;  // a column lacked room for the next record
};

// One run over bytes in the file's layout: record after record while each
// is short, has at least kLongestShortRecord + kTextSlack bytes from its
// start, fits the columns as they are, and no more than maxRecords; the
// records taken are committed to the table. The run goes in groups of
// records that surely fit, in the bytes and in every column, so that no
// text checks for room, and a record ends with its last text, with no
// bookkeeping of its own. Aligned, and kept out of line, so that its loop
// keeps its place in the cache lines whatever code is linked before it:
// that alone moved the load by some 5 %.
[[gnu::aligned(64), gnu::noinline]] RunTaken TakeShortRun(std::string_view bytes, std::size_t maxRecords,
                                                          RecordTable& records)
{
    constexpr std::size_t kRoom = kLongestShortRecord + kTextSlack;
    if (bytes.size() < kRoom)
        return {};
    const RecordTable::BulkPlaces places = records.bulkPlaces();
    const auto* const first = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const lastStart = first + (bytes.size() - kRoom);
    const std::size_t end = places.next + std::min(maxRecords, kRecordCount - places.next);
    ShortRun run(places);
    const unsigned char* at = first;
    std::size_t index = places.next;
    bool outOfRoom = false;
    for (bool allShort = true; allShort && index < end && at <= lastStart;) {
        // A text adds at most kLongestShortText bytes to its column, and its
        // move writes up to kTextSlack past them.
        const std::size_t fit = run.recordsThatFit();
        const std::size_t group =
            std::min({end - index, static_cast<std::size_t>(lastStart - at) / kLongestShortRecord + 1, fit});
        if (group == 0) {
            outOfRoom = true;
            break;
        }
        for (const std::size_t groupEnd = index + group; index < groupEnd; ++index) {
            const unsigned char* const next = run.take(at, index);
            if (next == nullptr) {
                allShort = false;
                break;
            }
            at = next;
        }
    }
    // A record cut short leaves its texts past the columns' sizes, unused.
    records.commitBulk(index - places.next);
    return {static_cast<std::size_t>(at - first), index - places.next, outOfRoom};
}

// Short records straight from the archive's buffer, at most maxRecords, the
// columns grown where one lacks room: how many it took.
std::size_t ReadShortRecords(ArchiveReader& archive, RecordTable& records, std::size_t maxRecords)
{
    std::size_t taken = 0;
    for (;;) {
        const RunTaken run = TakeShortRun(archive.bufferedBytes(), maxRecords - taken, records);
        archive.skip(run.bytes);
        taken += run.records;
        if (!run.outOfRoom || !records.makeRoom(kLongestShortText + kTextSlack))
            return taken;
    }
}

}  // namespace

void ReadRecords(ArchiveReader& archive, RecordTable& records)
{
    records.clear();
    ReadRecordRange(archive, records, 0, kRecordCount);
}

void ReadRecordRange(ArchiveReader& archive, RecordTable& records, std::size_t first, std::size_t count)
{
    static const FieldReadings readings = MakeFieldReadings();
    const std::size_t end = first + std::min(count, kRecordCount - std::min(first, kRecordCount));
    std::size_t index = first;
    try {
        std::size_t taken = 0;
        for (; index < end; index += taken) {
            // A run stops at the first block's end, for the reserve, and
            // before a record that is not short or not wholly buffered:
            // that one is read on its own.
            const std::size_t loaded = records.loadedCount();
            const std::size_t toFirstBlock = loaded < kFirstBlock ? kFirstBlock - loaded : kRecordCount;
            taken = ReadShortRecords(archive, records, std::min(end - index, toFirstBlock));
            if (taken == 0) {
                ReadRecord(archive, records, readings);
                taken = 1;
            }
            if (records.loadedCount() == kFirstBlock)
                records.reserveAtLoadedRate(archive.remaining());
        }
    } catch (const ReadError& error) {
        throw error.within("запись " + std::to_string(index));
    } catch (const std::length_error&) {  // a column past 4 GiB: only a file that large
        throw ReadError(archive.fileName(), archive.offset(), "запись " + std::to_string(index),
                        "слишком много текста для справочника");
    }
}
