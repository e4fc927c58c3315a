#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// A realistic directory for trying the program and for tests: the bytes of
// test.TTT (kRecordCount records) and UUUU.str (kStreetCount names). The
// same seed gives the same bytes on every platform and standard library.
struct SampleDirectory {
    std::string recordBytes;
    std::string streetBytes;
};

SampleDirectory GenerateSample(std::uint64_t seed = 1);

// Creates dir if needed and writes test.TTT and UUUU.str into it; throws
// std::filesystem::filesystem_error or std::runtime_error when it cannot.
void WriteSampleDirectory(const std::filesystem::path& dir, std::uint64_t seed = 1);
