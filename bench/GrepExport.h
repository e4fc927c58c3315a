#pragma once

#include "bench/BenchDirectory.h"

#include <filesystem>

// For each search, a file <slug>.patterns of fixed strings, one per line,
// each a stage of a grep -F pipeline over `kesto-cli dump --format tsv`
// (UTF-8, every field of a record on one line between tabs) that has the
// search's meaning as nearly as grep has it: a similar text as it is (so it
// is found in any field), an exact one between tabs (a whole field).
void WriteGrepPatterns(const BenchDirectory& bench, const std::filesystem::path& folder);
