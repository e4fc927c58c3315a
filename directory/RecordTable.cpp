#include "directory/RecordTable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <utility>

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
// Where each field of a short record begins, counted without the texts
// before it: two bytes per number, one per length prefix; the last entry is
// all the record's bytes but its texts.
constexpr auto kFixedBytesBefore = [] {
    std::array<std::size_t, kRecordFields.size() + 1> before{};
    for (std::size_t i = 0; i < kRecordFields.size(); ++i)
        before[i + 1] = before[i] + (kRecordFields[i].type == FieldType::number16 ? 2 : 1);
    return before;
}();
constexpr std::size_t kLongestShortText = 254;  // a one-byte prefix: 00 .. FE
static_assert(RecordTable::kLongestShortRecord == kFixedBytesBefore.back() + kTextFields.size() * kLongestShortText);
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

// House at the right, building at both ends; the blank alone, tabs stay.
// Out of line: a text with blanks to trim is rare, and inlined into the
// run's loop it took registers the loop needs.
[[gnu::noinline]] std::string_view RecordTable::trimmed(TextField field, std::string_view text) noexcept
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

// The columns as the records loaded left them, a record in progress gone:
// truncate(loaded_). The run calls it directly; through truncate's test it
// measured some 4 % slower.
void RecordTable::dropRecordInProgress() noexcept
{
    for (Column& c : columns_) {
        c.count = loaded_;
        c.size = loaded_ == 0 ? 0 : c.ends[loaded_ - 1];
    }
    nextApartment_ = nextStreetIndex_ = 0;
}

// What a run of appendShortRecords writes to, held in its locals (and so
// in registers) for the whole run: the table's members would be reloaded
// after every store of a text's bytes, which may alias them.
struct RecordTable::ShortRun {
    std::array<char*, kFieldCount> bytes;
    std::array<std::size_t, kFieldCount> sizes;
    std::array<std::uint32_t*, kFieldCount> ends;
    std::uint16_t* streetIndices;
    std::uint16_t* apartments;

    explicit ShortRun(RecordTable& table) noexcept
        : streetIndices(table.streetIndices_.get()), apartments(table.apartments_.get())
    {
        for (std::size_t i = 0; i < kFieldCount; ++i) {
            bytes[i] = table.columns_[i].bytes.get();
            sizes[i] = table.columns_[i].size;
            ends[i] = table.columns_[i].ends.get();
        }
    }

    // The records that surely fit in every column, whatever their texts.
    // Unrolled: a column indexed at run time would keep the sizes out of
    // registers.
    std::size_t recordsThatFit(const RecordTable& table) const noexcept
    {
        auto fit = [](std::size_t room) { return room < kTextSlack ? 0 : (room - kTextSlack) / kLongestShortText; };
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return std::min({fit(table.columns_[I].capacity - sizes[I])...});
        }(std::make_index_sequence<kFieldCount>{});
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
                (info.field == RecordField::streetIndex ? streetIndices : apartments)[index] = value;
                return true;
            } else {
                const std::size_t length = place[0];
                if (length > kLongestShortText)
                    return false;
                constexpr TextField column = ColumnOf(info.field);
                constexpr auto c = static_cast<std::size_t>(column);
                std::string_view text(reinterpret_cast<const char*>(place + 1), length);
                // The test of slotFor, with none for an empty text: its last
                // byte would be its prefix, 0, and its first the next
                // field's, at worst a needless call.
                if constexpr (column == TextField::house || column == TextField::building) {
                    if (place[length] == ' ' || (column == TextField::building && place[1] == ' ')) [[unlikely]]
                        text = trimmed(column, text);
                }
                // Fixed-size moves, as appendTextWithSlack's, but of half
                // the slack where the text fits: most are a few bytes.
                char* const to = bytes[c] + sizes[c];
                if (text.size() <= kTextSlack / 2) [[likely]]
                    std::memcpy(to, text.data(), kTextSlack / 2);
                else if (text.size() <= kTextSlack)
                    std::memcpy(to, text.data(), kTextSlack);
                else
                    std::memcpy(to, text.data(), text.size());
                sizes[c] += text.size();
                ends[c][index] = static_cast<std::uint32_t>(sizes[c]);
                lengths += length;
                return true;
            }
        };
        const bool taken = [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (field(std::integral_constant<std::size_t, I>{}) && ...);
        }(std::make_index_sequence<kRecordFields.size()>{});
        return taken ? lengths + kFixedBytesBefore.back() : nullptr;
    }
};

// A run at a time: the columns' places live in locals for the whole run
// instead of being loaded from and stored to the table for every text, and
// a record ends with its last text, with no bookkeeping of its own. The run
// goes in groups of records that surely fit, in the bytes and in every
// column, so that no text checks for room. Aligned, so that its loop keeps
// its place in the cache lines whatever code is linked before it: that
// alone moved a load by some 5 %.
[[gnu::aligned(64)]] std::size_t RecordTable::appendShortRecords(std::string_view bytes, std::size_t maxRecords)
{
    dropRecordInProgress();  // a record in progress
    constexpr std::size_t kRoom = kLongestShortRecord + kTextSlack;
    if (bytes.size() < kRoom)
        return 0;
    const auto* const first = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const lastStart = first + (bytes.size() - kRoom);
    const std::size_t end = loaded_ + std::min(maxRecords, kRecordCount - loaded_);
    ShortRun run(*this);
    const unsigned char* at = first;
    std::size_t index = loaded_;
    for (bool allShort = true; allShort && index < end && at <= lastStart;) {
        // Where appendTextWithSlack would grow a column, the group stops
        // short of it: a text adds at most kLongestShortText bytes, and its
        // move kTextSlack past them.
        const std::size_t group = std::min({end - index, static_cast<std::size_t>(lastStart - at) / kLongestShortRecord + 1,
                                            run.recordsThatFit(*this)});
        if (group == 0)
            break;
        for (const std::size_t groupEnd = index + group; index < groupEnd; ++index) {
            const unsigned char* const next = run.take(at, index);
            if (next == nullptr) {
                allShort = false;
                break;
            }
            at = next;
        }
    }
    // The columns' sizes from the records taken: a record cut short leaves
    // its texts past them, unused.
    loaded_ = index;
    dropRecordInProgress();
    return static_cast<std::size_t>(at - first);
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
