#pragma once

// A path under the temporary folder that no other test process uses, so that
// two test runs side by side never write into or remove each other's files.
#include <filesystem>
#include <random>
#include <string>

inline std::filesystem::path UniqueTempPath(const std::string& name)
{
    std::random_device entropy;
    return std::filesystem::temp_directory_path() /
           (name + "-" + std::to_string(entropy()) + "-" + std::to_string(entropy()));
}
