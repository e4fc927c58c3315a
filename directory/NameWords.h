#pragma once

#include "directory/SimdScan.h"
#include "directory/TextFold.h"
#include "directory/WordFilter.h"
#include "directory/WordIndex.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// How a search made for one query reads every name: each word judged by
// what it is as stored, and a short word once for all its places, since
// names repeat their words.

// Calls take(word, mask) for each word of a text as stored, parted as
// ForEachWord parts its folded form, with the word's WordFilter::LetterMask.
// Nothing is folded, and a byte costs one lookup: most words are only
// turned away.
template <typename Take>
void ForEachStoredWord(std::string_view text, Take&& take)
{
    const auto* const bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::uint64_t mask = 0;
    std::size_t begin = 0;
    const auto end = [&](std::size_t at) {
        if ((mask & WordFilter::kDigitBits) == 0 || (mask & ~WordFilter::kDigitBits) == 0)
            take(text.substr(begin, at - begin), mask);
        else  // letters and digits glued: words of their own, taken folded
            ForEachWord(FoldText(text.substr(begin, at - begin)),
                        [&](std::string_view folded) { take(folded, WordFilter::LetterMask(folded)); });
    };
    for (std::size_t i = 0; i < size; ++i) {
        const std::uint64_t bit = WordFilter::BitOf(bytes[i]);
        if (bit != 0) {
            mask |= bit;
            continue;
        }
        if (mask != 0)
            end(i);
        mask = 0;
        begin = i + 1;
    }
    if (mask != 0)
        end(size);
}

// The ids of the short words met, found by their bytes alone: a table of
// slots, each holding one word of at most 16 bytes (16 readable) as two
// numbers and its length. A word found in its slot costs no filter, no fold
// and no look-up; one that is not takes the slot. Side by side in process
// on the sample, «Иванов Иван» as kesto-cli find asks it: 1.5 against
// 2.1 ms without it.
class ShortWordMemo {
public:
    // The words are read as little-endian numbers.
    static constexpr bool kUsable = std::endian::native == std::endian::little;

    struct Entry {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::uint32_t length = 0;  // 0: empty
        std::uint32_t id = 0;
    };

    // Slots enough for the distinct words of this many names: fewer for a
    // few names, since each slot first touched costs a page of memory.
    explicit ShortWordMemo(std::size_t names)
        : slotBits_(names >= 8192 ? 13 : names >= 2048 ? 12 : 10), slots_(std::size_t{1} << slotBits_)
    {
    }

    // The word's slot; found says whether it holds the word already, else
    // it is taken for the word and its id is to be set.
    Entry& slotFor(const char* word, unsigned length, bool& found) noexcept
    {
        std::uint64_t low = 0, high = 0;
        std::memcpy(&low, word, 8);
        std::memcpy(&high, word + 8, 8);
        low &= kKept[length].low;
        high &= kKept[length].high;
        const std::uint64_t hash = (low ^ (high * 0xC2B2AE3D27D4EB4Full) ^ length) * 0x9E3779B97F4A7C15ull;
        Entry& e = slots_[static_cast<std::size_t>(hash >> (64 - slotBits_))];
        found = e.length == length && e.low == low && e.high == high;
        if (!found)
            e = {low, high, length, 0};
        return e;
    }

private:
    // The bits of a word's 16 bytes that hold it, by its length.
    struct Kept {
        std::uint64_t low;
        std::uint64_t high;
    };
    static constexpr std::array<Kept, 17> kKept = [] {
        std::array<Kept, 17> kept{};
        for (unsigned n = 0; n <= 16; ++n) {
            kept[n].low = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
            kept[n].high = n >= 16 ? ~std::uint64_t{0} : n <= 8 ? 0 : (std::uint64_t{1} << (8 * (n - 8))) - 1;
        }
        return kept;
    }();
    unsigned slotBits_;
    std::vector<Entry> slots_;
};

// Calls place(value) for each word of the name at [begin, begin + size) of
// the names' column, in order, the value being judge(word as stored, its
// WordFilter::LetterMask); judge never gives kParted. A place that returns
// true stops the walk, and so does ForEachNameWord. A name is parted at its
// blanks sixteen bytes a step, and a part that is one word (letters alone
// or digits alone) of at most 16 bytes is judged once: its value is
// remembered by its bytes.
inline constexpr std::uint32_t kParted = 0xFFFFFFFF;

// Always inlined: called once a record, and the call cost a tenth of the
// one-query search's pass.
template <typename Judge, typename Place>
[[gnu::always_inline]] inline bool ForEachNameWord(std::string_view column, std::size_t begin, std::size_t size, ShortWordMemo& memo, Judge&& judge,
                     Place&& place)
{
    bool stopped = false;
    const auto take = [&](std::string_view w, std::uint64_t mask) { stopped = stopped || place(judge(w, mask)); };
    if (size > 64 || begin + 64 + 16 > column.size() || !ShortWordMemo::kUsable) {
        ForEachStoredWord(column.substr(begin, size), take);
        return stopped;
    }
    const char* const name = column.data() + begin;
    const std::uint64_t within = size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
    for (std::uint64_t left = ~BlanksOf(name, size) & within; left != 0;) {
        const auto at = static_cast<unsigned>(std::countr_zero(left));
        const auto length = static_cast<unsigned>(std::countr_one(left >> at));
        left &= ~((std::uint64_t{2} << (at + length - 1)) - 1);  // the bits up to the part's last go
        const std::string_view part(name + at, length);
        std::uint32_t value = kParted;
        if (length <= 16) {
            bool found = false;
            ShortWordMemo::Entry& known = memo.slotFor(part.data(), length, found);
            if (!found) {
                std::uint64_t mask = 0;
                bool whole = true;
                for (char c : part) {
                    const std::uint64_t bit = WordFilter::BitOf(static_cast<unsigned char>(c));
                    whole = whole && bit != 0;
                    mask |= bit;
                }
                const bool glued = (mask & WordFilter::kDigitBits) != 0 && (mask & ~WordFilter::kDigitBits) != 0;
                known.id = whole && !glued ? judge(part, mask) : kParted;
            }
            value = known.id;
        }
        if (value == kParted) {
            ForEachStoredWord(part, take);
            if (stopped)
                return true;
        } else if (place(value)) {
            return true;
        }
    }
    return false;
}
