// The forgiving search measured on the sample directory: for each kind of
// query, how often the record meant is among the first 10 rows and first;
// the time of each query in process; the index's memory beside the data
// files' size. With --out it also writes the records and the queries as
// UTF-8 tables, for the same queries run through other search libraries
// (bench/forgiving-peers.mjs).
//   kesto_forgiving_bench [--per-kind N] [--seed S] [--rounds R] [--out DIR] [--misses]
// Each query runs R times (default 7); its time is the median of its runs.
#include "bench/ForgivingQueries.h"

#include "directory/Cp1251.h"
#include "directory/DirectoryLoader.h"
#include "directory/ForgivingSearch.h"
#include "directory/RowText.h"
#include "tools/SampleGenerator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes a copy, so sorting leaves the caller's order alone. With an even count it returns the
// upper of the two middle values: 1, 2, 3, 4 gives 3.
double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Tabs and line feeds separate columns and rows in the tables, so those inside a text become
// blanks.
std::string Tsv(std::string_view cp1251)
{
    std::string out = Cp1251ToUtf8(cp1251);
    std::replace(out.begin(), out.end(), '\t', ' ');
    std::replace(out.begin(), out.end(), '\n', ' ');
    return out;
}

// The first column of records.tsv is the record's index, and queries.tsv refers to records by that
// same number. Binary mode keeps line ends as a single line feed on every platform.
void WriteTables(const std::filesystem::path& folder, const Directory& d, const std::vector<MeantQuery>& queries)
{
    std::filesystem::create_directories(folder);
    std::ofstream records(folder / "records.tsv", std::ios::binary);
    for (std::size_t r = 0; r < d.records.loadedCount(); ++r)
        records << r << '\t' << Tsv(d.records.text(TextField::name, r)) << '\t'
                << Tsv(d.records.text(TextField::phone, r)) << '\t' << Tsv(ComposeAddress(d, r))
                << '\n';
    std::ofstream out(folder / "queries.tsv", std::ios::binary);
    for (const MeantQuery& q : queries) {
        // The columns are the kind, the record meant, the records that count as equally right,
        // joined by commas such as 12,40, and the query text.
        out << QueryKindName(q.kind) << '\t' << q.record << '\t';
        for (std::size_t i = 0; i < q.equivalents.size(); ++i)
            out << (i ? "," : "") << q.equivalents[i];
        out << '\t' << Tsv(q.text) << '\n';
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::size_t perKind = 60;
    std::uint64_t seed = 20;
    std::size_t rounds = 7;
    std::filesystem::path out;
    bool showMisses = false;
    // --misses takes no value, so it is looked for apart from the options that come in pairs.
    for (int i = 1; i < argc; ++i)
        showMisses = showMisses || std::string(argv[i]) == "--misses";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--per-kind")
            perKind = std::stoul(argv[i + 1]);
        else if (arg == "--seed")
            seed = std::stoull(argv[i + 1]);
        else if (arg == "--rounds")
            rounds = std::max<std::size_t>(1, std::stoul(argv[i + 1]));
        else if (arg == "--out")
            out = argv[i + 1];
    }

    // The sample's seed is fixed; --seed changes which queries are drawn, not the directory they
    // are drawn from.
    const SampleDirectory sample = GenerateSample(1);
    auto directory = std::make_unique<Directory>();
    LoadDirectoryBytes(sample.recordBytes, sample.streetBytes, *directory);
    ForgivingSearch search;
    // The clock starts after the directory is loaded, so the figure covers building the index
    // alone.
    const Clock::time_point built = Clock::now();
    search.build(directory->records, directory->streets);
    const double buildMs = Millis(Clock::now() - built);

    const std::vector<MeantQuery> queries = DrawQueries(*directory, perKind, seed);
    if (!out.empty())
        WriteTables(out, *directory, queries);

    struct Tally {
        std::size_t count = 0, inTen = 0, first = 0, firstOrEqual = 0;
        std::vector<double> ms;
    };
    // Indexed by the numeric value of QueryKind.
    std::vector<Tally> kinds(kQueryKindCount);
    Tally all;
    for (const MeantQuery& q : queries) {
        std::vector<ForgivingHit> hits;
        std::vector<double> roundsMs;
        for (std::size_t round = 0; round < rounds; ++round) {
            const Clock::time_point start = Clock::now();
            // Each round replaces the hits, so the last round's are the ones judged.
            hits = search.find(q.text);
            roundsMs.push_back(Millis(Clock::now() - start));
        }
        const double ms = Median(roundsMs);  // a query's own median: a busy moment of the machine counts once
        // Keeps the range within the hits when there are fewer than ten.
        const std::size_t shown = std::min<std::size_t>(hits.size(), 10);
        const bool inTen = std::any_of(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(shown),
                                       [&](const ForgivingHit& h) { return h.record == q.record; });
        const bool first = !hits.empty() && hits[0].record == q.record;
        // The equivalents include the record meant, so a query counted as first is counted here
        // too.
        const bool firstOrEqual =
            !hits.empty() && std::find(q.equivalents.begin(), q.equivalents.end(), hits[0].record) != q.equivalents.end();
        // A miss is judged by the first row alone: a query whose record stands second is printed
        // although it counts as among the ten.
        if (showMisses && !firstOrEqual)
            std::printf("miss: %s: %s (record %u, %s); first %s\n", QueryKindName(q.kind), Cp1251ToUtf8(q.text).c_str(),
                        unsigned(q.record), Cp1251ToUtf8(directory->records.text(TextField::name, q.record)).c_str(),
                        hits.empty() ? "none" : Cp1251ToUtf8(directory->records.text(TextField::name, hits[0].record)).c_str());
        // Adds the result to its kind and to the total in one go; the flags add as 0 or 1.
        for (Tally* t : {&kinds[static_cast<std::size_t>(q.kind)], &all}) {
            ++t->count;
            t->inTen += inTen;
            t->first += first;
            t->firstOrEqual += firstOrEqual;
            t->ms.push_back(ms);
        }
    }

    // Queries beyond the drawn ones, for the slowest: ones that meet much of the directory.
    const char* const heavy[] = {"а", "И.", "Иванов", "1", "12", "Ленина", "Ленина 1", "*", "ул. д. кв.", "Ktybyf"};
    // The last of these is "Ленина" typed with the Latin layout on.
    std::vector<double> heavyMs;
    for (const char* utf8 : heavy) {
        std::string text;
        Utf8ToCp1251(utf8, text);
        std::size_t found = 0;
        std::vector<double> roundsMs;
        for (std::size_t round = 0; round < rounds; ++round) {
            const Clock::time_point start = Clock::now();
            // The result is a temporary, so freeing its memory falls within the measured time.
            found = search.find(text).size();
            roundsMs.push_back(Millis(Clock::now() - start));
        }
        heavyMs.push_back(Median(roundsMs));
        std::printf("heavy query %-12s %6zu hits  %.3f ms\n", utf8, found, heavyMs.back());
    }

    // As kesto-cli find asks: no index kept, each query indexing only the
    // name words it can meet. Its hits must be the indexed search's.
    std::vector<double> onceMs;
    // Counts queries, not hits: one whose hits differ in several places adds 1.
    std::size_t differing = 0;
    for (const MeantQuery& q : queries) {
        std::vector<ForgivingHit> hits;
        std::vector<double> roundsMs;
        for (std::size_t round = 0; round < rounds; ++round) {
            const Clock::time_point start = Clock::now();
            hits = ForgivingSearch::FindOnce(directory->records, directory->streets, q.text);
            roundsMs.push_back(Millis(Clock::now() - start));
        }
        onceMs.push_back(Median(roundsMs));
        // The indexed search runs again here, outside the timed part.
        differing += hits != search.find(q.text);
    }

    // Multiplying by 100.0 first makes the division a floating one: 45 of 60 gives 75.0. An empty
    // tally gives 0 instead of dividing by zero.
    auto percent = [](std::size_t part, std::size_t whole) { return whole ? 100.0 * part / whole : 0.0; };
    std::printf("\n| kind | queries | in the first 10 | first | first, or one it cannot be told from | median ms |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (std::size_t k = 0; k < kQueryKindCount; ++k) {
        const Tally& t = kinds[k];
        std::printf("| %s | %zu | %.1f %% | %.1f %% | %.1f %% | %.3f |\n", QueryKindName(static_cast<QueryKind>(k)),
                    t.count, percent(t.inTen, t.count), percent(t.first, t.count), percent(t.firstOrEqual, t.count),
                    Median(t.ms));
    }
    std::printf("| all | %zu | %.1f %% | %.1f %% | %.1f %% | %.3f |\n", all.count, percent(all.inTen, all.count),
                percent(all.first, all.count), percent(all.firstOrEqual, all.count), Median(all.ms));

    std::vector<double> varied = all.ms;
    // The slowest time is taken over drawn and heavy queries together, while the printed median
    // stays that of the drawn ones. Both work on per-query medians, so a single slow run does not
    // show up as the slowest.
    varied.insert(varied.end(), heavyMs.begin(), heavyMs.end());
    const std::uint64_t fileBytes = sample.recordBytes.size() + sample.streetBytes.size();
    std::printf("\nin process: median %.3f ms, slowest %.3f ms over %zu queries (drawn and heavy); index built in %.1f ms\n",
                Median(all.ms), *std::max_element(varied.begin(), varied.end()), varied.size(), buildMs);
    // The heavy queries were not run without an index, so these figures cover the drawn ones and
    // compare with the median above, not with its slowest time.
    std::printf("one query with no index kept (kesto-cli find): median %.3f ms, slowest %.3f ms over the %zu drawn; "
                "hits unlike the indexed search's: %zu\n",
                Median(onceMs), *std::max_element(onceMs.begin(), onceMs.end()), onceMs.size(), differing);
    // The ratio is index bytes to data bytes: 6,000,000 over 3,000,000 prints as 2.00x. The cast
    // to unsigned long long matches %llu where std::uint64_t is another type.
    std::printf("index memory: %zu bytes, data files %llu bytes: %.2fx\n", search.memoryBytes(),
                static_cast<unsigned long long>(fileBytes), double(search.memoryBytes()) / double(fileBytes));
    return 0;
}
