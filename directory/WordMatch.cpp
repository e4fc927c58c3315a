#include "directory/WordMatch.h"

#include "directory/EditDistance.h"
#include "directory/TextFold.h"

#include <algorithm>

std::uint8_t WordCost(std::string_view query, std::string_view word) noexcept
{
    using namespace match_cost;
    if (query == word)
        return 0;
    if (query.empty() || IsDigit(static_cast<unsigned char>(query[0])) || query.size() < 2)
        return kNone;
    std::uint32_t best = kNone;
    if (query.size() >= 3 && word.starts_with(query))
        best = kPrefix;
    // The directory's word sets the budget, so that two letters lost from
    // «Ильина» still find it, while «Ленина» is not «Нина» with two more.
    const unsigned budget = TypoBudget(word.size());
    if (budget > 0) {
        const unsigned edits = BoundedEditDistance(query, word, budget);
        if (edits <= budget)
            best = std::min(best, edits * kEdit);
    }
    return static_cast<std::uint8_t>(best);
}
