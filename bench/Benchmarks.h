#pragma once

#include "bench/BenchDirectory.h"

// Each registers its figure and the peer or floor it is compared with, so
// that both run in the same process, interleaved.
void RegisterLoadBenchmarks(BenchDirectory& bench);
void RegisterSearchBenchmarks(BenchDirectory& bench);
void RegisterRowTextBenchmarks(BenchDirectory& bench);
void RegisterMemoryBenchmark(BenchDirectory& bench);
