#include "directory/EditDistance.h"

#include <algorithm>
#include <array>

unsigned BoundedEditDistance(std::string_view a, std::string_view b, unsigned budget) noexcept
{
    const unsigned over = budget + 1;
    if (a == b)
        return 0;
    constexpr std::size_t kLongest = 63;
    const std::size_t n = a.size();
    const std::size_t m = b.size();
    if (n > kLongest || m > kLongest || (n > m ? n - m : m - n) > budget)
        return over;
    // Three rows of the table: two back (for the swap), one back, this one.
    std::array<unsigned, kLongest + 1> back2{}, back1{}, row{};
    for (std::size_t j = 0; j <= m; ++j)
        back1[j] = static_cast<unsigned>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        row[0] = static_cast<unsigned>(i);
        unsigned rowBest = row[0];
        for (std::size_t j = 1; j <= m; ++j) {
            const unsigned substitution = back1[j - 1] + (a[i - 1] == b[j - 1] ? 0u : 1u);
            unsigned best = std::min({back1[j] + 1, row[j - 1] + 1, substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, back2[j - 2] + 1);
            row[j] = best;
            rowBest = std::min(rowBest, best);
        }
        if (rowBest > budget)
            return over;
        back2 = back1;
        back1 = row;
    }
    return std::min(back1[m], over);
}
