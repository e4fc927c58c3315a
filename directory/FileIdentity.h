#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

// What tells a file from another one that took its name: a rename puts
// another file (device and number) under the name; a write changes its size
// or its times. Two looks that agree saw the same file, unchanged.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t number = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // the inode's change, nanoseconds (0 where the system has none)

    bool operator==(const FileIdentity&) const = default;
};

// The two files of a data pair, as they were opened.
struct PairIdentity {
    FileIdentity records;
    FileIdentity streets;

    bool operator==(const PairIdentity&) const = default;
};

// The file a path names, following links; nothing when there is none.
std::optional<FileIdentity> IdentityOfPath(const std::filesystem::path& path);

// The file an open stream reads.
std::optional<FileIdentity> IdentityOfOpenFile(std::FILE* file);
