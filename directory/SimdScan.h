#pragma once

// The scan's byte and number searches: the passes over a block's bytes and
// numbers, the core's only vector code (SSE2, the x86-64 baseline, a plain
// loop elsewhere, so no build option is needed), and the search of one
// candidate's text. Each says what it buys over its plain form, the two
// timed side by side in one run on the sample (Release, medians).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The first occurrence of needle at or after from: a call to glibc's memmem
// (vector code) where there is one. On a candidate's short text it is as
// fast as string_view::find, but a call: find, inlined into the candidate
// test, made the lead pass's loop larger, and the name searches whose lead
// finds the hits took 16 % longer (33 against 39 µs for «Щъщь»).
inline std::size_t FindBytes(std::string_view haystack, std::string_view needle, std::size_t from) noexcept
{
#if defined(__GLIBC__)
    const void* hit = memmem(haystack.data() + from, haystack.size() - from, needle.data(), needle.size());
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - haystack.data()) : std::string_view::npos;
#else
    return haystack.find(needle, from);
#endif
}

// Calls hit(at) for the occurrences of a non-empty needle in haystack, in
// order; hit returns the position from which to look on (npos: stop), so
// that it can skip the rest of a text. First-and-last-byte filter: 32
// positions a step are tested on the needle's first and last byte, and only
// where both agree are the bytes between compared, with no call per hit.
// Over the 675 KB of names, against glibc memmem restarted after each hit:
// «Иван» 46 against 346 µs (7.6×), «Щъщь» (no hit) 36 against 110 µs (3.1×).
// A one-byte needle goes to memchr, which is vector code already.
template <class Hit>
void ForEachOccurrence(std::string_view haystack, std::string_view needle, const Hit& hit)
{
    constexpr std::size_t npos = std::string_view::npos;
    const std::size_t n = needle.size();
    const std::size_t size = haystack.size();
    const char* const s = haystack.data();
    std::size_t from = 0;  // the first position that may still start one
    if (n == 1) {
        while (from < size) {
            const void* found = std::memchr(s + from, needle[0], size - from);
            if (!found)
                return;
            from = hit(static_cast<std::size_t>(static_cast<const char*>(found) - s));
        }
        return;
    }
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    const auto candidates = [&](std::size_t at) {
        const __m128i atFirst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at));
        const __m128i atLast = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + at + n - 1));
        return static_cast<std::uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(atFirst, first), _mm_cmpeq_epi8(atLast, last))));
    };
    // Thirty-two positions to a step: one branch where most steps hold no candidate.
    for (; size >= n - 1 + 32 && i <= size - (n - 1 + 32); i += 32) {
        std::uint32_t mask = candidates(i) | candidates(i + 16) << 16;
        for (; mask != 0; mask &= mask - 1) {
            const std::size_t at = i + static_cast<unsigned>(__builtin_ctz(mask));
            if (at < from || std::memcmp(s + at + 1, needle.data() + 1, n - 2) != 0)
                continue;
            from = hit(at);
            if (from == npos)
                return;
        }
        if (from > i + 32)
            i = from - 32;  // the loop's step lands on from
    }
#endif
    for (std::size_t at = std::max(i, from); at < size;) {
        at = haystack.find(needle, at);
        if (at == npos)
            return;
        at = hit(at);
    }
}

// Calls found(i) for every i below count whose value equals target, in
// order. Eight at a compare: eight values are tested at once, and a group
// with none equal costs one branch. Over the 27135 street indices, against
// the plain loop: 2.5 against 21.9 µs (8.7×).
template <class Found>
void ForEachEqual(const std::uint16_t* values, std::size_t count, std::uint16_t target, const Found& found)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(target));
    for (; i + 8 <= count; i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, wanted)));
        while (mask != 0) {
            const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
            found(i + bit / 2);
            mask &= ~(3u << bit);  // each value sets two bits
        }
    }
#endif
    for (; i < count; ++i)
        if (values[i] == target)
            found(i);
}

// Calls found(i) for every byte of text that is not a digit, in order.
// Sixteen at a compare: a phone query reads every phone, and nearly all of
// them are digits alone.
template <class Found>
void ForEachNonDigit(std::string_view text, const Found& found)
{
    const auto* const s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Bytes moved by 0x80, so that a signed compare orders them as unsigned.
    const __m128i flip = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i below = _mm_set1_epi8(static_cast<char>('0' ^ 0x80));
    const __m128i above = _mm_set1_epi8(static_cast<char>('9' ^ 0x80));
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), flip);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(bytes, below), _mm_cmpgt_epi8(bytes, above))));
        for (; mask != 0; mask &= mask - 1)
            found(i + static_cast<unsigned>(__builtin_ctz(mask)));
    }
#endif
    for (; i < size; ++i)
        if (s[i] < '0' || s[i] > '9')
            found(i);
}

// The blanks among the first n (at most 64) bytes at p, one bit a byte;
// the bytes up to n rounded up to 16 must be readable. Sixteen bytes a
// step: the search made for one query parts every name at its blanks.
inline std::uint64_t BlanksOf(const char* p, std::size_t n) noexcept
{
    std::uint64_t blanks = 0;
#if defined(__SSE2__)
    const __m128i blank = _mm_set1_epi8(' ');
    for (std::size_t i = 0; i < n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        blanks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(b, blank)))) << i;
    }
#else
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] == ' ')
            blanks |= std::uint64_t{1} << i;
#endif
    return n >= 64 ? blanks : blanks & ((std::uint64_t{1} << n) - 1);
}
