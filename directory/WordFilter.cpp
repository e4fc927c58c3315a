/*
 * Turns a query's name terms into distinct probes and tests words against them. With up to 64
 * probes, probe k is bit k of the sets kept by word length and first byte; passes looks those sets
 * up, and only the probes left in them are tried by isNear and equalsOrBegins. With more,
 * passesSome tries each probe in turn. These tests may let a wrong word through, so meets settles
 * the matter with TermWordCost.
 */
#include "directory/WordFilter.h"

#include "directory/WordMatch.h"

#include <algorithm>
#include <bit>

namespace {

// A typo budget is at most 2.
bool AtMostBits(std::uint64_t bits, unsigned most) noexcept
{
    // Each step clears the lowest set bit, and zero stays zero: 1011 with most 2 goes to 1010,
    // then 1000, so it has too many.
    if (most >= 1)
        bits &= bits - 1;
    if (most >= 2)
        bits &= bits - 1;
    return bits == 0;
}

// The stored bytes, folded, begin with the folded text.
bool BeginsWith(std::string_view raw, std::string_view folded) noexcept
{
    // Also keeps the loop below from reading past the end of raw.
    if (raw.size() < folded.size())
        return false;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (FoldLetter(static_cast<unsigned char>(raw[i])) != static_cast<unsigned char>(folded[i]))
            return false;
    return true;
}

}  // namespace

const std::array<std::uint64_t, 256> WordFilter::kBits = [] {
    std::array<std::uint64_t, 256> bits{};
    for (unsigned b = 0; b < 256; ++b) {
        const unsigned char f = FoldByte(static_cast<unsigned char>(b));
        // Cyrillic takes bits 0 to 31, Latin 32 to 57 and digits 58 to 63, where 1 and 7 share bit
        // 59. Equal masks therefore do not prove equal words.
        if (f >= 0xE0)
            bits[b] = std::uint64_t{1} << (f - 0xE0);
        else if (f >= 'a' && f <= 'z')
            bits[b] = std::uint64_t{1} << (32 + (f - 'a'));
        else if (IsDigit(f))
            bits[b] = std::uint64_t{1} << (58 + (f - '0') % 6);
    }
    return bits;
}();

WordFilter::WordFilter(const std::vector<QueryGroup>& groups)
{
    for (const QueryGroup& group : groups)
        for (const TermList& terms : group.readings)
            for (const QueryTerm& t : terms) {
                // The kinds the search gives a cost against a name word.
                const bool named = t.inName && (t.kind == TermKind::word || t.kind == TermKind::initial ||
                                                t.kind == TermKind::number);
                // An empty text would match nothing sensible and has no first byte, which the
                // tests below read.
                if (!named || t.text.empty())
                    continue;
                Probe p;
                p.text = t.text;
                p.mask = LetterMask(t.text);
                p.initial = t.kind == TermKind::initial;
                // As WordCost reckons: numbers and single letters only ever equal.
                const bool fuzzy = t.kind == TermKind::word && t.text.size() >= 2 &&
                                   !IsDigit(static_cast<unsigned char>(t.text[0]));
                p.prefix = fuzzy && t.text.size() >= 3;
                p.edits = fuzzy;
                p.kind = t.kind;
                // The mask is left out of the comparison because it follows from the text.
                const auto same = [&](const Probe& q) {
                    return q.text == p.text && q.kind == p.kind && q.initial == p.initial && q.prefix == p.prefix &&
                           q.edits == p.edits;
                };
                if (std::none_of(probes_.begin(), probes_.end(), same))
                    probes_.push_back(std::move(p));
            }
    // A set has 64 bits, so a 65th probe would have none; the tables then stay empty and many_
    // sends each word to passesSome.
    many_ = probes_.size() > 64;
    for (std::size_t k = 0; k < probes_.size() && !many_; ++k) {
        const Probe& p = probes_[k];
        masks_.push_back(p.mask);
        const std::uint64_t bit = std::uint64_t{1} << k;
        // Words are looked up by their first byte as stored, so the bit is set for each byte that
        // folds to the text's first letter, both "A" and "a" for "a".
        if (p.initial || p.prefix)
            for (unsigned b = 0; b < 256; ++b)
                if (FoldByte(static_cast<unsigned char>(b)) == static_cast<unsigned char>(p.text[0]))
                    byFirst_[b] |= bit;
        // An initial asks for the first letter alone, so the word's length and alphabet say
        // nothing about it.
        if (p.initial)
            continue;
        // A word without Latin letters lacks every Latin bit of the probe, and a typo budget of at
        // most 2 allows two missing bits: "anna" (a, n) stays possible, "ivan" with four does not.
        if (std::popcount(p.mask & kLatinBits) <= 2)
            withoutLatin_ |= bit;
        if (std::popcount(p.mask & kCyrillicBits) <= 2)
            withoutCyrillic_ |= bit;
        for (std::size_t length = 1; length <= kLongest; ++length) {
            const unsigned budget = p.edits ? TypoBudget(length) : 0;
            // Subtracted the larger way round, since the sizes are unsigned and would wrap.
            const std::size_t apart = length > p.text.size() ? length - p.text.size() : p.text.size() - length;
            if (length == kLongest || (budget > 0 && apart <= budget))  // the last: that long or longer
                nearByLength_[length] |= bit;
            // The last slot stands for many lengths, so it takes the probe unconditionally and
            // equalsOrBegins checks the real size.
            if (length == kLongest || apart == 0)
                equalByLength_[length] |= bit;
        }
    }
}

bool WordFilter::meets(std::string_view folded, std::uint64_t mask) const noexcept
{
    // Folding a folded byte leaves it as it is, so passes can take the folded word too; it spares
    // TermWordCost for probes that cannot match.
    return std::any_of(probes_.begin(), probes_.end(), [&](const Probe& p) {
        return p.passes(folded, mask) && TermWordCost(p.kind, p.text, folded) != match_cost::kNone;
    });
}

bool WordFilter::isNear(std::size_t length, std::uint64_t mask, std::uint64_t near) const noexcept
{
    const unsigned budget = TypoBudget(length);
    // Visits the set bits from the lowest up: countr_zero gives the probe's number, and near &
    // (near - 1) removes it.
    for (; near != 0; near &= near - 1) {
        const std::uint64_t probe = masks_[static_cast<std::size_t>(std::countr_zero(near))];
        // Both directions count, as a replaced letter adds one bit and takes one away: "ivan" and
        // "iven" differ by a on one side and e on the other.
        if (AtMostBits(mask & ~probe, budget) && AtMostBits(probe & ~mask, budget))
            return true;
    }
    return false;
}

bool WordFilter::equalsOrBegins(std::string_view raw, std::uint64_t mask, std::uint64_t maybe) const noexcept
{
    // The set only names candidates by length or first byte; each probe still compares the bytes
    // itself.
    for (; maybe != 0; maybe &= maybe - 1)
        if (probes_[static_cast<std::size_t>(std::countr_zero(maybe))].equalsOrBegins(raw, mask))
            return true;
    return false;
}

bool WordFilter::passesSome(std::string_view raw, std::uint64_t mask) const noexcept
{
    return std::any_of(probes_.begin(), probes_.end(), [&](const Probe& p) { return p.passes(raw, mask); });
}

// The whole test.
bool WordFilter::Probe::passes(std::string_view raw, std::uint64_t wordMask) const noexcept
{
    if (edits && !initial) {
        const std::size_t n = text.size();
        // The budget follows the length of the stored word, not that of the query's text.
        const unsigned budget = TypoBudget(raw.size());
        const std::size_t apart = raw.size() > n ? raw.size() - n : n - raw.size();
        if (budget > 0 && apart <= budget && AtMostBits(wordMask & ~mask, budget) &&
            AtMostBits(mask & ~wordMask, budget))
            return true;
    }
    // A word too far off for typos may still begin with the text, as "ivanovich" does with "ivan".
    return equalsOrBegins(raw, wordMask);
}

// The test but for typos: the first letter of an initial, an equal word, a
// longer word beginning with the text.
bool WordFilter::Probe::equalsOrBegins(std::string_view raw, std::uint64_t wordMask) const noexcept
{
    // Reads the first byte of both unchecked: the constructor keeps no empty text, and the caller
    // must pass no empty word.
    if (initial)
        return FoldLetter(static_cast<unsigned char>(raw[0])) == static_cast<unsigned char>(text[0]);
    const std::size_t n = text.size();
    // Differing masks rule out equality without a byte read; equal ones still need the comparison,
    // as "12" and "21" share a mask.
    if (raw.size() == n)
        return wordMask == mask && BeginsWith(raw, text);
    return prefix && raw.size() > n && BeginsWith(raw, text);
}
