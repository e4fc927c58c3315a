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
    if (n == 0 || m == 0)
        return static_cast<unsigned>(n + m);  // within the budget, as checked just above
    // Three rows of the table, turned round without copying: two back (for
    // the swap), one back, this one. Cells farther than the budget from the
    // diagonal can only exceed it and are never computed.
    std::array<unsigned, kLongest + 1> rows[3];
    unsigned* back2 = rows[0].data();
    unsigned* back1 = rows[1].data();
    unsigned* row = rows[2].data();
    for (std::size_t j = 0; j <= m; ++j)
        back1[j] = static_cast<unsigned>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        const std::size_t from = i > budget ? i - budget : 1;
        const std::size_t to = std::min(m, i + budget);
        row[0] = static_cast<unsigned>(i);
        if (from > 1)
            row[from - 1] = over;
        unsigned rowBest = from == 1 ? row[0] : over;
        for (std::size_t j = from; j <= to; ++j) {
            const unsigned substitution = back1[j - 1] + (a[i - 1] == b[j - 1] ? 0u : 1u);
            unsigned best = std::min({(j < i + budget ? back1[j] : over) + 1, row[j - 1] + 1, substitution});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                best = std::min(best, back2[j - 2] + 1);
            row[j] = std::min(best, over);
            rowBest = std::min(rowBest, row[j]);
        }
        if (to < m)
            row[to + 1] = over;
        if (rowBest > budget)
            return over;
        unsigned* const oldest = back2;
        back2 = back1;
        back1 = row;
        row = oldest;
    }
    return std::min(back1[m], over);
}
