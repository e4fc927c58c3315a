/*
 * Makes search queries whose right answer is known, by picking a record and rewriting its name,
 * phone or address as a person might type it. DrawQueries uses one random stream to choose records
 * and to seed a second, small stream for each attempt. MakeQuery takes that second stream by
 * value, so the same choices can be replayed on every other record to see which of them would have
 * given the same text. The texts are CP1251 like the records, and literals pass through Cp to
 * match.
 */
#include "bench/ForgivingQueries.h"

#include "directory/Cp1251.h"
#include "directory/KeyboardLayout.h"
#include "directory/TextFold.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace {

// splitmix64, so that the set is the same on every machine.
struct Draws {
    // The whole generator is this one number, so copying a Draws copies its place in the sequence.
    std::uint64_t state;
    std::uint64_t next() noexcept
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A bound of 0 gives 0 without drawing, which avoids a division by zero.
    std::size_t below(std::size_t bound) noexcept { return bound == 0 ? 0 : static_cast<std::size_t>(next() % bound); }
};

// The conversion's result is not checked, so the literals passed in must be expressible in CP1251.
std::string Cp(std::string_view utf8)
{
    std::string out;
    Utf8ToCp1251(utf8, out);
    return out;
}

std::vector<std::string> Words(std::string_view name)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < name.size()) {
        // After the last word find gives npos, which min cuts to the size; i then passes the end
        // and the loop stops. Blanks in a row give no empty words.
        const std::size_t end = std::min(name.find(' ', i), name.size());
        if (end > i)
            words.emplace_back(name.substr(i, end - i));
        i = end + 1;
    }
    return words;
}

// Takes a name for a person's when it has three words of two or more Cyrillic letters: 0xC0 and up
// are А to я, 0xA8 is Ё and 0xB8 is ё. A digit, quote, full stop or hyphen rules the name out.
bool IsPerson(std::string_view name)
{
    const auto words = Words(name);
    return words.size() == 3 && std::all_of(words.begin(), words.end(), [](const std::string& w) {
               return w.size() >= 2 && std::all_of(w.begin(), w.end(), [](char c) {
                          const auto b = static_cast<unsigned char>(c);
                          return b >= 0xC0 || b == 0xA8 || b == 0xB8;
                      });
           });
}

// The keys next to each Cyrillic letter on the ЙЦУКЕН keyboard.
const std::array<std::string, 3>& KeyRows()
{
    static const std::array<std::string, 3> rows{Cp("йцукенгшщзхъ"), Cp("фывапролджэ"), Cp("ячсмитьбю")};
    return rows;
}

char NeighbourKey(char letter, Draws& d)
{
    const auto lower = static_cast<char>(FoldLetter(static_cast<unsigned char>(letter)));
    for (const std::string& row : KeyRows()) {
        const std::size_t at = row.find(lower);
        if (at == std::string::npos)
            continue;
        // At either end of a row just one neighbour exists: "й" gives "ц" and "ъ" gives "х".
        // Elsewhere a draw picks the side.
        const bool left = at > 0 && (at + 1 == row.size() || d.below(2) == 0);
        char key = row[left ? at - 1 : at + 1];
        // CP1251 capitals lie 0x20 below their small letters: 0xE9 becomes 0xC9.
        if (lower != letter)  // a capital stays one
            key = static_cast<char>(static_cast<unsigned char>(key) - 0x20);
        return key;
    }
    return letter;
}

// One typo of the four kinds, never at the first letter.
std::string WithTypo(std::string word, Draws& d)
{
    if (word.size() < 3)
        return word;
    // Ranges from 1 to the last position: 1 to 5 in a word of six letters.
    const std::size_t at = 1 + d.below(word.size() - 1);
    switch (d.below(4)) {
    case 0: word.erase(at, 1); break;                                   // a letter lost
    case 1: word.insert(at, 1, word[at]); break;                        // a letter twice
    case 2: word[at] = NeighbourKey(word[at], d); break;                // the key beside it
    default:                                                            // two neighbours swapped
        // Swapping equal letters would change nothing, so a letter is dropped instead: "Анна" at
        // position 1 becomes "Ана". The same happens at the last letter, which has no right
        // neighbour.
        if (at + 1 < word.size() && word[at] != word[at + 1])
            std::swap(word[at], word[at + 1]);
        else
            word.erase(at, 1);
    }
    return word;
}

std::string Initial(const std::string& word) { return word.substr(0, 1) + "."; }

std::string Join(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// Lowers А to Я by adding 0x20; Ё lies outside that range and is handled on its own. With yo set,
// both Ё and ё become е, so "Фёдор" gives "федор".
std::string Lowered(std::string text, bool yo)
{
    for (char& c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b >= 0xC0 && b <= 0xDF)
            b = static_cast<unsigned char>(b + 0x20);
        if (yo && (b == 0xB8 || b == 0xA8))
            b = 0xE5;
        if (b == 0xA8)
            b = 0xB8;
        c = static_cast<char>(b);
    }
    return text;
}

std::string Address(const Directory& dir, std::size_t r, Draws& d)
{
    const RecordTable& t = dir.records;
    const std::string street(dir.streets.nameAt(t.streetIndex(r)));
    const std::string house(t.text(TextField::house, r));
    const std::string suffix(t.text(TextField::houseSuffix, r));
    const std::string building(t.text(TextField::building, r));
    const std::uint16_t apartment = t.apartment(r);
    // A building of "0" means there is none, just as apartment 0 does, and is left out of the
    // address.
    const bool hasBuilding = building != "0";
    if (d.below(2) == 0) {  // the labels, commas and blanks
        std::string out = Cp("ул. ");
        out.append(street).append(Cp(", д. ")).append(house).append(suffix);
        if (hasBuilding)
            out += Cp(", корп. ") + building;
        if (apartment != 0)
            out.append(Cp(", кв. ")).append(std::to_string(apartment));
        return out;
    }
    std::string out = street;  // glued: «Ленина 24в», «94к2-15»
    out.append(" ").append(house).append(suffix);
    if (hasBuilding)
        out += Cp("к") + building;
    if (apartment != 0)
        out.append("-").append(std::to_string(apartment));
    return out;
}

// Pieces of the phone with what stands between them: {2, "-"} is the
// first two digits, then a hyphen.
std::string Spliced(const std::string& phone, std::initializer_list<std::pair<std::size_t, const char*>> cuts,
                    const char* before = "")
{
    std::string out = before;
    std::size_t from = 0;
    // Each cut copies the phone from the previous cut up to its position, then adds the separator,
    // so positions must ascend and lie within the phone. For 123456 the cuts {2, "-"} and {4, "-"}
    // give 12-34-56.
    for (const auto& [to, separator] : cuts) {
        out.append(phone, from, to - from);
        out.append(separator);
        from = to;
    }
    out.append(phone, from, std::string::npos);
    return out;
}

std::string PhoneWithSeparators(const std::string& phone, Draws& d)
{
    // The cuts below assume six digits; a phone of another length is returned as it is.
    if (phone.size() != 6)
        return phone;
    switch (d.below(4)) {
    case 0: return Spliced(phone, {{2, "-"}, {4, "-"}});
    case 1: return Spliced(phone, {{2, " "}, {4, " "}});
    case 2: return Spliced(phone, {{3, "-"}});
    default: return Spliced(phone, {{2, ") "}, {4, "-"}}, "(");
    }
}

// The query of a kind made from record r, or none when the record does not
// lend itself to that kind (an organisation for a person's name).
std::optional<std::string> MakeQuery(QueryKind kind, const Directory& dir, std::size_t r, Draws d)
{
    const std::string name(dir.records.text(TextField::name, r));
    const std::string phone(dir.records.text(TextField::phone, r));
    const bool person = IsPerson(name);
    std::vector<std::string> w = Words(name);
    switch (kind) {
    case QueryKind::wrongLayout:
        // The person test also guarantees that w holds three words, which the indexing in these
        // cases relies on.
        if (!person)
            return std::nullopt;
        return CyrillicKeysToLatin(d.below(2) ? Join({w[0], w[1]}) : name);
    case QueryKind::oneTypo: {
        if (!person)
            return std::nullopt;
        std::size_t at = d.below(3);
        // A picked word under four letters gives way to the surname.
        if (w[at].size() < 4)
            at = 0;
        w[at] = WithTypo(w[at], d);
        return Join(w);
    }
    case QueryKind::twoTypos: {
        if (!person)
            return std::nullopt;
        std::size_t at = d.below(3);
        // Two typos need a word of six letters: if the picked one is shorter, the surname is
        // tried, then the patronymic, and failing those the record is passed over.
        if (w[at].size() < 6)
            at = w[0].size() >= 6 ? 0 : 2;
        if (w[at].size() < 6)
            return std::nullopt;
        const std::string once = WithTypo(w[at], d);
        w[at] = WithTypo(once, d);
        return Join(w);
    }
    case QueryKind::initials:
        if (!person)
            return std::nullopt;
        // For "Иванов Пётр Ильич" the forms are "Иванов П.И.", "Иванов П. И." and "П.И. Иванов".
        switch (d.below(3)) {
        case 0: return w[0] + " " + Initial(w[1]) + Initial(w[2]);
        case 1: return w[0] + " " + Initial(w[1]) + " " + Initial(w[2]);
        default: return Initial(w[1]) + Initial(w[2]) + " " + w[0];
        }
    case QueryKind::wordOrder:
        if (!person)
            return std::nullopt;
        switch (d.below(3)) {
        case 0: return Join({w[1], w[0]});
        case 1: return Join({w[1], w[2], w[0]});
        default: return Join({w[2], w[0], w[1]});
        }
    case QueryKind::caseAndYo:
        if (!person)
            return std::nullopt;
        return Lowered(d.below(2) ? name : Join({w[0], w[1]}), true);
    case QueryKind::phoneSeparators:
        return PhoneWithSeparators(phone, d);
    case QueryKind::phoneEnd:
        if (phone.size() < 6)
            return std::nullopt;
        return phone.substr(phone.size() - (d.below(2) ? 4 : 5));
    case QueryKind::addressInOneString:
        return Address(dir, r, d);
    case QueryKind::surnameAndStreet:
        if (!person)
            return std::nullopt;
        return w[0] + " " + std::string(dir.streets.nameAt(dir.records.streetIndex(r)));
    }
    return std::nullopt;
}

}  // namespace

const char* QueryKindName(QueryKind kind)
{
    // Picked by the enum's numeric value, so the order here must follow QueryKind.
    static const char* const names[] = {"wrong layout", "one typo",          "two typos",          "initials",
                                        "word order",   "case and yo",       "phone, separators",  "phone, last digits",
                                        "address",      "surname + street"};
    return names[static_cast<std::size_t>(kind)];
}

std::vector<MeantQuery> DrawQueries(const Directory& directory, std::size_t perKind, std::uint64_t seed)
{
    std::vector<MeantQuery> queries;
    Draws pick{seed};
    const std::size_t records = directory.records.loadedCount();
    for (std::size_t k = 0; k < kQueryKindCount; ++k) {
        const auto kind = static_cast<QueryKind>(k);
        std::size_t made = 0;
        // Records that do not suit the kind are skipped without being counted, so the loop relies
        // on the directory holding some that do.
        while (made < perKind) {
            const std::size_t r = pick.below(records);
            // Kept const and passed by copy, so each call to MakeQuery starts from the same state.
            const Draws draws{pick.next()};
            const std::optional<std::string> text = MakeQuery(kind, directory, r, draws);
            if (!text)
                continue;
            MeantQuery q{kind, static_cast<std::uint16_t>(r), *text, {}};
            // "Иванов Пётр Ильич" and "Иванов Павел Игоревич" both become "Иванов П.И.", and no
            // search could tell which was meant, so both are listed. Records that give no query
            // compare unequal to the text. This replays the kind on the whole directory for each
            // query made, which is where most of the drawing time goes.
            for (std::size_t other = 0; other < records; ++other)
                if (other == r || MakeQuery(kind, directory, other, draws) == text)
                    q.equivalents.push_back(static_cast<std::uint16_t>(other));
            queries.push_back(std::move(q));
            ++made;
        }
    }
    return queries;
}
