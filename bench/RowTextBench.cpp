/*
 * Times the making of one screenful of list cells against a bare copy of the same texts. Both
 * benchmarks walk the same rows and columns through an identity result list and fill one reused
 * cell buffer. The first makes each text inside the timed loop, the second before it, so the gap
 * between them is the cost of CellText and CutForBuffer.
 */
#include "bench/Benchmarks.h"

#include "directory/RowText.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kScreenRows = 40;
constexpr int kColumns = 3;
constexpr int kFirstRow = 13000;  // a screenful from the middle of the list
constexpr int kCellBuffer = 260;  // what the list view hands over for a cell

}  // namespace

void RegisterRowTextBenchmarks(BenchDirectory& bench)
{
    benchmark::RegisterBenchmark("RowText/screenful/cell_text", [&bench](benchmark::State& state) {
        ResultList identity;
        identity.setIdentity();
        char buffer[kCellBuffer];
        std::size_t copied = 0;
        for (auto _ : state) {
            // Rows 13000 to 13039 with 3 columns each give 120 cells per iteration.
            for (int row = kFirstRow; row < kFirstRow + kScreenRows; ++row)
                for (int column = 0; column < kColumns; ++column)
                    if (auto text = CellText({identity, bench.streets, bench.records}, row, column)) {
                        // The terminator goes at index cut.size(), so the cut may be at most 259
                        // bytes long for this 260-byte buffer.
                        const std::string_view cut = CutForBuffer(*text, kCellBuffer);
                        std::memcpy(buffer, cut.data(), cut.size());
                        buffer[cut.size()] = '\0';
                        copied += cut.size();
                    }
            benchmark::DoNotOptimize(buffer);
            benchmark::ClobberMemory();
        }
        // The sum runs over all iterations, so it is divided by their count to give one screen.
        state.counters["bytes_per_screen"] = static_cast<double>(copied / state.iterations());
    })->Unit(benchmark::kMicrosecond);

    // The floor: the same 120 texts, already made, copied into the cell buffer.
    benchmark::RegisterBenchmark("RowText/screenful/copy_floor", [&bench](benchmark::State& state) {
        ResultList identity;
        identity.setIdentity();
        std::vector<std::string> texts;
        // A cell without a text becomes an empty string, which keeps one entry per cell.
        for (int row = kFirstRow; row < kFirstRow + kScreenRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                texts.push_back(CellText({identity, bench.streets, bench.records}, row, column).value_or(""));
        char buffer[kCellBuffer];
        std::size_t copied = 0;
        for (auto _ : state) {
            for (const std::string& text : texts) {
                // One byte is kept for the terminator: a text of 300 bytes is copied as 259.
                std::size_t length = std::min(text.size(), std::size_t{kCellBuffer - 1});
                std::memcpy(buffer, text.data(), length);
                buffer[length] = 0;
                benchmark::DoNotOptimize(buffer);
                copied += length;
            }
            benchmark::ClobberMemory();
        }
        state.counters["bytes_per_screen"] = static_cast<double>(copied / state.iterations());
    })->Unit(benchmark::kMicrosecond);
}
