#pragma once

#include "directory/ForgivingQuery.h"
#include "directory/TextFold.h"
#include "directory/WordMatch.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Which name words a query can meet: told cheaply by passes (every word the
// query's terms give a cost passes, and few others), then exactly by meets.
// A search made for one query indexes just these words, not every word of
// the directory.
class WordFilter {
public:
    // A filter that passes no word at all.
    WordFilter() = default;
    explicit WordFilter(const std::vector<QueryGroup>& groups);

    // Whether any name word can pass.
    bool passesAny() const noexcept { return !probes_.empty(); }
    // A word as stored (not folded, never empty), with the LetterMask of its bytes.
    bool passes(std::string_view raw, std::uint64_t mask) const noexcept
    {
        if (many_)
            return passesSome(raw, mask);
        const std::size_t length = raw.size() < kLongest ? raw.size() : kLongest;
        std::uint64_t near = nearByLength_[length];
        if ((mask & kLatinBits) == 0)
            near &= withoutLatin_;
        if ((mask & kCyrillicBits) == 0)
            near &= withoutCyrillic_;
        const std::uint64_t other = byFirst_[static_cast<unsigned char>(raw[0])] | equalByLength_[length];
        return (near != 0 && isNear(raw.size(), mask, near)) || (other != 0 && equalsOrBegins(raw, mask, other));
    }
    // The exact test, for a word that passes: whether some term gives the
    // folded word (with its LetterMask) a cost, as the search reckons it. A word costs this once,
    // not once for each of its places.
    bool meets(std::string_view folded, std::uint64_t mask) const noexcept;
    // Both, for a word as stored with its LetterMask: true with the word
    // folded into `folded` when it meets.
    bool meetsStored(std::string_view raw, std::uint64_t mask, std::string& folded) const
    {
        if (!passes(raw, mask))
            return false;
        folded.resize(raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i)
            folded[i] = static_cast<char>(FoldLetter(static_cast<unsigned char>(raw[i])));
        return meets(folded, mask);
    }

    // The bit a byte sets in a word's mask, folded first: each small
    // Cyrillic and Latin letter a bit of its own, digits sharing six, and
    // none for a byte that parts words. An edit adds at most one bit to a
    // word's mask and takes at most one away, so two words within d edits
    // differ by at most d bits each way.
    static std::uint64_t BitOf(unsigned char byte) noexcept { return kBits[byte]; }
    static std::uint64_t LetterMask(std::string_view text) noexcept
    {
        const auto* const p = reinterpret_cast<const unsigned char*>(text.data());
        std::uint64_t even = 0, odd = 0;  // two chains, so that the loads overlap
        std::size_t i = 0;
        for (; i + 2 <= text.size(); i += 2) {
            even |= kBits[p[i]];
            odd |= kBits[p[i + 1]];
        }
        if (i < text.size())
            even |= kBits[p[i]];
        return even | odd;
    }
    // The bits of the digits: a run of bytes with bits of both kinds holds
    // two words, letters and digits.
    static constexpr std::uint64_t kDigitBits = std::uint64_t{0x3F} << 58;
    static constexpr std::uint64_t kCyrillicBits = 0xFFFFFFFFull;
    static constexpr std::uint64_t kLatinBits = std::uint64_t{0x3FFFFFF} << 32;

private:
    static const std::array<std::uint64_t, 256> kBits;

    // One term's test, as its cost against a word is reckoned.
    struct Probe {
        std::string text;  // folded
        std::uint64_t mask = 0;
        bool initial = false;  // the first letter alone
        bool prefix = false;   // a longer word beginning with the text
        bool edits = false;    // typos within the word's budget
        TermKind kind = TermKind::word;  // the term's, for its exact cost
        bool passes(std::string_view raw, std::uint64_t wordMask) const noexcept;
        bool equalsOrBegins(std::string_view raw, std::uint64_t wordMask) const noexcept;
    };
    // The typo test of the probes in near (by their masks), then the rest
    // of the probes in maybe; past 64 probes, every probe's whole test.
    bool isNear(std::size_t length, std::uint64_t mask, std::uint64_t near) const noexcept;
    bool equalsOrBegins(std::string_view raw, std::uint64_t mask, std::uint64_t maybe) const noexcept;
    bool passesSome(std::string_view raw, std::uint64_t mask) const noexcept;

    std::vector<Probe> probes_;
    std::vector<std::uint64_t> masks_;  // each probe's mask, for the typo test
    // The probes a word can pass at all, looked up by its length, its first
    // byte as stored and its letters' alphabets, so that most words are
    // turned away by a few lookups: those a word of that length is within
    // the typo budget of (by their masks alone), those of that length (equal
    // only), those it may begin with, and those that need no Latin letter,
    // or no Cyrillic one, to be near.
    static constexpr std::size_t kLongest = 64;
    std::array<std::uint64_t, kLongest + 1> nearByLength_{};
    std::array<std::uint64_t, kLongest + 1> equalByLength_{};
    std::array<std::uint64_t, 256> byFirst_{};
    std::uint64_t withoutLatin_ = 0;
    std::uint64_t withoutCyrillic_ = 0;
    bool many_ = false;  // past 64 probes: every word tried against each
};
