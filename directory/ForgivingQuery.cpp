/*
 * Turns a typed query into a group of readings, each a list of terms that say what a word or
 * number may stand for. MakeGroup drives it: it first tries the query as a phone number, then
 * folds each keyboard layout reading and hands it to ParseTerms. That cuts the text into pieces,
 * runs of letters or numbers with their glued parts, and gives them roles by the scope's rules;
 * AddressTerms does so when the scope is everything. Labels are compared byte for byte, so text
 * must be folded before it is parsed.
 */
#include "directory/ForgivingQuery.h"

#include "directory/KeyboardLayout.h"
#include "directory/TextFold.h"
#include "directory/WordMatch.h"

#include <algorithm>
#include <array>

namespace {

// Spelling the labels as byte values keeps them Windows-1251 whatever encoding the source is saved
// in.
std::string Cp(std::initializer_list<unsigned char> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Folded Windows-1251 spellings of the address labels.
struct Labels {
    std::string street = Cp({0xF3, 0xEB});                                        // ул
    std::string streetLong = Cp({0xF3, 0xEB, 0xE8, 0xF6, 0xE0});                  // улица
    std::string house = Cp({0xE4});                                               // д
    std::string houseLong = Cp({0xE4, 0xEE, 0xEC});                               // дом
    std::string apartment = Cp({0xEA, 0xE2});                                     // кв
    std::string apartmentLong = Cp({0xEA, 0xE2, 0xE0, 0xF0, 0xF2, 0xE8, 0xF0, 0xE0});  // квартира
    std::string building = Cp({0xEA});                                            // к
    std::string buildingShort = Cp({0xEA, 0xEE, 0xF0, 0xEF});                     // корп
    std::string buildingLong = Cp({0xEA, 0xEE, 0xF0, 0xEF, 0xF3, 0xF1});           // корпус
};

const Labels& TheLabels()
{
    // Built on the first call and shared from then on; the language makes that first construction
    // happen once even with several threads.
    static const Labels labels;
    return labels;
}

enum class LabelKind { none, street, house, apartment, building };

// Only a whole word counts. «д» and «к» can just as well be initials, so the caller decides by
// what follows them.
LabelKind LabelOf(std::string_view word)
{
    const Labels& l = TheLabels();
    if (word == l.street || word == l.streetLong)
        return LabelKind::street;
    if (word == l.house || word == l.houseLong)
        return LabelKind::house;
    if (word == l.apartment || word == l.apartmentLong)
        return LabelKind::apartment;
    if (word == l.building || word == l.buildingShort || word == l.buildingLong)
        return LabelKind::building;
    return LabelKind::none;
}

// A run of letters, or a number with what is glued to it.
struct Piece {
    bool isNumber = false;
    // For a number, the leading digits alone; the glued parts are in house.
    std::string text;
    HouseNumber house;
    bool glued() const { return !house.suffix.empty() || !house.building.empty() || !house.apartment.empty(); }
};

// The bounds check is part of the test, so callers may ask about a position past the end.
bool IsLetterAt(std::string_view s, std::size_t i) { return i < s.size() && IsFoldedLetter(static_cast<unsigned char>(s[i])); }
bool IsDigitAt(std::string_view s, std::size_t i) { return i < s.size() && IsDigit(static_cast<unsigned char>(s[i])); }

std::size_t DigitsFrom(std::string_view s, std::size_t i)
{
    while (IsDigitAt(s, i))
        ++i;
    return i;
}

// A building glued to a number: «к2», «корп2», «корп.2». Returns the end, or i.
std::size_t GluedBuilding(std::string_view s, std::size_t i, std::string& building)
{
    const Labels& l = TheLabels();
    for (const std::string* label : {&l.buildingShort, &l.building}) {
        if (s.substr(i).starts_with(*label)) {
            std::size_t j = i + label->size();
            if (j < s.size() && s[j] == '.')
                ++j;
            // A label counts only with a digit behind it; otherwise nothing is consumed and
            // building is not set. «94корпус2» is not taken here: it falls into three pieces, and
            // the label is recognised later as a word.
            if (IsDigitAt(s, j)) {
                const std::size_t end = DigitsFrom(s, j);
                building = std::string(s.substr(j, end - j));
                return end;
            }
        }
    }
    return i;
}

// Expects a digit at i and moves i past all it takes. «94ак2-15» gives number 94, suffix а,
// building 2 and apartment 15.
Piece NumberAt(std::string_view s, std::size_t& i)
{
    Piece p;
    p.isNumber = true;
    std::size_t j = DigitsFrom(s, i);
    p.text = std::string(s.substr(i, j - i));
    p.house.number = p.text;
    // Tried before the suffix, or the к of «94к2» would be taken for a house letter and the 2 left
    // as a number of its own.
    std::size_t after = GluedBuilding(s, j, p.house.building);
    if (after == j) {
        std::string ignored;
        // A letter is a suffix only if it stands alone or a glued building follows it. In «8марта»
        // the м begins a word, so the number stays bare.
        if (IsLetterAt(s, j) && (!IsLetterAt(s, j + 1) || GluedBuilding(s, j + 1, ignored) != j + 1)) {
            p.house.suffix = std::string(1, s[j]);
            ++j;
        } else if (j + 1 < s.size() && s[j] == '/' && IsDigitAt(s, j + 1)) {
            const std::size_t end = DigitsFrom(s, j + 1);
            // The slash is kept: «12/3» has the suffix «/3».
            p.house.suffix = std::string(s.substr(j, end - j));
            j = end;
        }
        after = GluedBuilding(s, j, p.house.building);
    }
    j = after;
    if (j + 1 < s.size() && s[j] == '-' && IsDigitAt(s, j + 1)) {
        const std::size_t end = DigitsFrom(s, j + 1);
        p.house.apartment = std::string(s.substr(j + 1, end - j - 1));
        j = end;
    }
    i = j;
    return p;
}

std::vector<Piece> Pieces(std::string_view s)
{
    std::vector<Piece> pieces;
    std::size_t i = 0;
    while (i < s.size()) {
        if (IsDigitAt(s, i)) {
            pieces.push_back(NumberAt(s, i));
        } else if (IsLetterAt(s, i)) {
            const std::size_t begin = i;
            while (IsLetterAt(s, i))
                ++i;
            pieces.push_back({false, std::string(s.substr(begin, i - begin)), {}});
        } else {
            // Any other character only separates pieces and leaves no trace.
            ++i;
        }
    }
    return pieces;
}

// Whether «number word» begins the name of a street: «1 Мая», «8 Марта».
bool BeginsStreet(std::string_view number, std::string_view next, const WordIndex& index)
{
    // The first word must equal the number exactly, while for the second any cost except kNone
    // will do. Names of a single word cannot qualify.
    for (std::size_t s = 0; s < kStreetCount; ++s) {
        const auto words = index.streetWords(s);
        if (words.size() >= 2 && index.word(words[0]) == number &&
            WordCost(next, index.word(words[1])) != match_cost::kNone)
            return true;
    }
    return false;
}

QueryTerm Term(TermKind kind, std::string text)
{
    QueryTerm t;
    t.kind = kind;
    t.text = std::move(text);
    return t;
}

TermList AddressTerms(const std::vector<Piece>& pieces, const WordIndex& index)
{
    TermList terms;
    // Labels alone say nothing: «ул. д. кв.» is not the initial Д.
    if (std::all_of(pieces.begin(), pieces.end(),
                    [](const Piece& p) { return !p.isNumber && LabelOf(p.text) != LabelKind::none; }))
        return terms;
    // Initials and numbers are counted apart, so each term's order is its place among its own
    // kind. Numbers claimed by a label are not counted.
    unsigned initials = 0;
    unsigned numbers = 0;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& p = pieces[k];
        const Piece* next = k + 1 < pieces.size() ? &pieces[k + 1] : nullptr;
        if (!p.isNumber) {
            const LabelKind label = LabelOf(p.text);
            if (label == LabelKind::street)
                continue;
            if (label != LabelKind::none && next && next->isNumber) {
                // The number belongs to the label, so the loop must not meet it again. «д 94а кв
                // 15» gives a house term with suffix а and an apartment term 15.
                ++k;
                if (label == LabelKind::house) {
                    QueryTerm t = Term(TermKind::house, next->text);
                    t.house = next->house;
                    terms.push_back(std::move(t));
                } else {
                    terms.push_back(Term(label == LabelKind::apartment ? TermKind::apartment : TermKind::building,
                                         next->text + next->house.suffix));
                }
                continue;
            }
            if (label != LabelKind::none && p.text.size() > 1)
                continue;  // «дом», «кв.», «корп.» with no number after them
            // A lone «д» or «к» with no number after it arrives here and becomes an initial.
            QueryTerm t = Term(p.text.size() == 1 ? TermKind::initial : TermKind::word, p.text);
            if (t.kind == TermKind::initial)
                t.order = initials++;
            terms.push_back(std::move(t));
            continue;
        }
        // Only the number is consumed: in «8 марта» the word is handled in the next round as an
        // ordinary one. A number with glued parts is never tried as a street's first word.
        if (!p.glued() && next && !next->isNumber && BeginsStreet(p.text, next->text, index)) {
            terms.push_back(Term(TermKind::streetWord, p.text));
            continue;
        }
        // Glued parts settle that it is a house; a bare number stays open as to its role.
        QueryTerm t = Term(p.glued() ? TermKind::house : TermKind::number, p.text);
        t.house = p.house;
        t.order = numbers++;
        terms.push_back(std::move(t));
    }
    return terms;
}

}  // namespace

// The text as typed comes first, then the same keys read in the other layout. Text with letters of
// both alphabets gets both swaps, so there are at most three readings, without duplicates.
std::vector<std::string> LayoutReadings(std::string_view text)
{
    std::vector<std::string> readings{std::string(text)};
    auto add = [&](std::string reading) {
        if (std::find(readings.begin(), readings.end(), reading) == readings.end())
            readings.push_back(std::move(reading));
    };
    if (HasLatinLetter(text))
        add(LatinKeysToCyrillic(text));
    if (HasCyrillicLetter(text))
        add(CyrillicKeysToLatin(text));
    return readings;
}

// One character outside digits and phone punctuation rejects the whole text: «12-34-56» gives
// 123456, «94а» gives nothing. Text without digits gives the same empty result.
std::string PhoneDigits(std::string_view text)
{
    std::string digits;
    for (char c : text) {
        if (IsDigit(static_cast<unsigned char>(c)))
            digits += c;
        else if (c != '-' && c != ' ' && c != '(' && c != ')' && c != '+')
            return {};
    }
    return digits;
}

TermList ParseTerms(std::string_view folded, QueryScope scope, const WordIndex& index)
{
    const std::vector<Piece> pieces = Pieces(folded);
    TermList terms;
    switch (scope) {
    case QueryScope::everything:
        return AddressTerms(pieces, index);
    case QueryScope::name: {
        // Words and numbers of the name alone; labels are ordinary words there.
        unsigned initials = 0;
        for (const Piece& p : pieces) {
            QueryTerm t = Term(p.isNumber ? TermKind::number
                               : p.text.size() == 1 ? TermKind::initial
                                                    : TermKind::word,
                               p.text);
            // With both flags off, the term is meant for the name alone.
            t.inStreet = false;
            t.addressRoles = false;
            if (t.kind == TermKind::initial)
                t.order = initials++;
            terms.push_back(std::move(t));
        }
        return terms;
    }
    case QueryScope::street:
        for (const Piece& p : pieces) {
            if (!p.isNumber && LabelOf(p.text) == LabelKind::street)
                continue;
            // The whole field is a street, so a number needs no BeginsStreet test, and a single
            // letter stays a word instead of an initial.
            QueryTerm t = Term(p.isNumber ? TermKind::streetWord : TermKind::word, p.text);
            t.inName = false;
            terms.push_back(std::move(t));
        }
        return terms;
    case QueryScope::house:
        // The first number decides and words before it are passed over, so «дом 94» and «94» give
        // the same term.
        for (std::size_t k = 0; k < pieces.size(); ++k)
            if (pieces[k].isNumber) {
                QueryTerm t = Term(TermKind::house, pieces[k].text);
                t.house = pieces[k].house;
                // «94 к2» as well as «94к2»
                if (t.house.building.empty() && k + 2 < pieces.size() && !pieces[k + 1].isNumber &&
                    LabelOf(pieces[k + 1].text) == LabelKind::building && pieces[k + 2].isNumber)
                    t.house.building = pieces[k + 2].text;
                terms.push_back(std::move(t));
                return terms;
            }
        return terms;
    case QueryScope::building:
    case QueryScope::apartment:
        for (const Piece& p : pieces)
            if (p.isNumber) {
                // The suffix is kept for a building and dropped for an apartment: «2а» gives 2а
                // for the one and 2 for the other.
                terms.push_back(Term(scope == QueryScope::building ? TermKind::building : TermKind::apartment,
                                     p.text + (scope == QueryScope::building ? p.house.suffix : std::string())));
                return terms;
            }
        return terms;
    case QueryScope::phone: {
        // More lenient than PhoneDigits: other characters are skipped instead of rejecting the
        // text.
        std::string digits;
        for (char c : folded)
            if (IsDigit(static_cast<unsigned char>(c)))
                digits += c;
        if (!digits.empty())
            terms.push_back(Term(TermKind::phone, digits));
        return terms;
    }
    }
    return terms;
}

QueryGroup MakeGroup(std::string_view text, QueryScope scope, const WordIndex& index)
{
    QueryGroup group;
    group.scope = scope;
    if (scope == QueryScope::everything) {
        // A query of digits and phone punctuation alone becomes a phone term and nothing else,
        // even one as short as «94».
        const std::string digits = PhoneDigits(text);
        if (!digits.empty()) {
            group.readings.push_back({Term(TermKind::phone, digits)});
            return group;
        }
    }
    // Only digits matter here, so neither folding nor a layout swap would change the result.
    if (scope == QueryScope::phone) {
        group.readings.push_back(ParseTerms(text, scope, index));
        return group;
    }
    for (const std::string& reading : LayoutReadings(text)) {
        // Folded after the layout swap, so that the swapped text is folded too before it meets the
        // labels.
        TermList terms = ParseTerms(FoldText(reading), scope, index);
        // A reading without terms is dropped, so a query of labels or punctuation alone gives a
        // group with no readings.
        if (!terms.empty())
            group.readings.push_back(std::move(terms));
    }
    return group;
}
