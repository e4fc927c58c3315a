#pragma once

// A zip archive of stored (not deflated) entries, written in memory, so that
// a fuzz target can wrap mutated XML in a package whose checksums hold: the
// mutations then reach the XML parser instead of the zip reader's check.
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline void PutLittle(std::string& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string StoredZip(const std::vector<std::pair<std::string, std::string_view>>& entries)
{
    std::string archive, directory;
    for (const auto& [name, data] : entries) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
        const auto size = static_cast<std::uint32_t>(data.size());
        const auto offset = static_cast<std::uint32_t>(archive.size());
        archive += "PK\x03\x04";
        PutLittle(archive, 20, 2);  // version needed
        PutLittle(archive, 0, 2);   // flags
        PutLittle(archive, 0, 2);   // stored
        PutLittle(archive, 0, 4);   // time and date
        PutLittle(archive, crc, 4);
        PutLittle(archive, size, 4);
        PutLittle(archive, size, 4);
        PutLittle(archive, static_cast<std::uint32_t>(name.size()), 2);
        PutLittle(archive, 0, 2);
        archive += name;
        archive += data;
        directory += "PK\x01\x02";
        PutLittle(directory, 20, 2);
        PutLittle(directory, 20, 2);
        PutLittle(directory, 0, 2);
        PutLittle(directory, 0, 2);
        PutLittle(directory, 0, 4);
        PutLittle(directory, crc, 4);
        PutLittle(directory, size, 4);
        PutLittle(directory, size, 4);
        PutLittle(directory, static_cast<std::uint32_t>(name.size()), 2);
        PutLittle(directory, 0, 2);  // extra
        PutLittle(directory, 0, 2);  // comment
        PutLittle(directory, 0, 2);  // disk
        PutLittle(directory, 0, 2);  // internal attributes
        PutLittle(directory, 0, 4);  // external attributes
        PutLittle(directory, offset, 4);
        directory += name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(archive.size());
    archive += directory;
    archive += "PK\x05\x06";
    PutLittle(archive, 0, 4);
    PutLittle(archive, static_cast<std::uint32_t>(entries.size()), 2);
    PutLittle(archive, static_cast<std::uint32_t>(entries.size()), 2);
    PutLittle(archive, static_cast<std::uint32_t>(directory.size()), 4);
    PutLittle(archive, directoryOffset, 4);
    PutLittle(archive, 0, 2);
    return archive;
}
