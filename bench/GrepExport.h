#pragma once

#include "BenchDirectory.h"

#include <filesystem>

// What a user would grep: every record as one UTF-8 line of tab-enclosed
// fields (phone, street, house, house suffix, building, apartment, name),
// line n holding record n - 1; and for each search a file of fixed strings,
// one per line, each a stage of a grep -F pipeline with the search's meaning
// as nearly as grep has it: a similar text as it is (found in any field), an
// exact one between tabs (a whole field).
void WriteGrepExport(const BenchDirectory& bench, const std::filesystem::path& folder);
