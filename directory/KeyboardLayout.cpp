#include "directory/KeyboardLayout.h"

#include "directory/Cp1251.h"

#include <array>
#include <stdexcept>

namespace {

// Key by key: the Latin character and the Cyrillic one of the same key,
// the unshifted row first, then the shifted one.
constexpr std::string_view kLatinKeys = "qwertyuiop[]asdfghjkl;'zxcvbnm,./`"
                                        "QWERTYUIOP{}ASDFGHJKL:\"ZXCVBNM<>?~@#$^&";
constexpr std::string_view kCyrillicKeys = "йцукенгшщзхъфывапролджэячсмитьбю.ё"
                                           "ЙЦУКЕНГШЩЗХЪФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,Ё\"№;:?";

struct KeyMaps {
    std::array<unsigned char, 256> toCyrillic{};
    std::array<unsigned char, 256> toLatin{};
};

KeyMaps BuildKeyMaps()
{
    std::string cyrillic;
    if (!Utf8ToCp1251(kCyrillicKeys, cyrillic) || cyrillic.size() != kLatinKeys.size())
        throw std::logic_error("keyboard layout table");
    KeyMaps maps;
    for (std::size_t b = 0; b < 256; ++b)
        maps.toCyrillic[b] = maps.toLatin[b] = static_cast<unsigned char>(b);
    for (std::size_t i = 0; i < kLatinKeys.size(); ++i) {
        const auto latin = static_cast<unsigned char>(kLatinKeys[i]);
        const auto cyr = static_cast<unsigned char>(cyrillic[i]);
        maps.toCyrillic[latin] = cyr;
        // A Cyrillic letter goes back to its key; punctuation that both
        // layouts have ("." "," ";" ...) is left as it is on the way back.
        if (cyr >= 0xC0 || cyr == 0xA8 || cyr == 0xB8)
            maps.toLatin[cyr] = latin;
    }
    return maps;
}

const KeyMaps& Maps()
{
    static const KeyMaps maps = BuildKeyMaps();
    return maps;
}

bool IsLatin(unsigned char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsCyrillic(unsigned char c) noexcept { return c >= 0xC0 || c == 0xA8 || c == 0xB8; }

// Maps each blank-separated piece that holds a letter of the given kind.
std::string MapPieces(std::string_view text, const std::array<unsigned char, 256>& map,
                      bool (*isSource)(unsigned char))
{
    std::string out(text);
    std::size_t begin = 0;
    while (begin < out.size()) {
        std::size_t end = out.find(' ', begin);
        if (end == std::string::npos)
            end = out.size();
        bool holds = false;
        for (std::size_t i = begin; i < end && !holds; ++i)
            holds = isSource(static_cast<unsigned char>(out[i]));
        if (holds)
            for (std::size_t i = begin; i < end; ++i)
                out[i] = static_cast<char>(map[static_cast<unsigned char>(out[i])]);
        begin = end + 1;
    }
    return out;
}

}  // namespace

std::string LatinKeysToCyrillic(std::string_view text) { return MapPieces(text, Maps().toCyrillic, IsLatin); }
std::string CyrillicKeysToLatin(std::string_view text) { return MapPieces(text, Maps().toLatin, IsCyrillic); }

bool HasLatinLetter(std::string_view text) noexcept
{
    for (char c : text)
        if (IsLatin(static_cast<unsigned char>(c)))
            return true;
    return false;
}

bool HasCyrillicLetter(std::string_view text) noexcept
{
    for (char c : text)
        if (IsCyrillic(static_cast<unsigned char>(c)))
            return true;
    return false;
}
