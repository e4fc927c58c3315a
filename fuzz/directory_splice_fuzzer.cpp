// Damage spliced into a complete, valid pair of files, so that the load gets
// deep: past any number of good records or street names, to the end of the
// fixed content and past it.
//   byte 0: bit 0 picks the file (0 "test.TTT", 1 "UUUU.str"),
//           bits 1-2 the operation on entry k (below);
//   bytes 1-2: k, the record or street index (taken modulo count + 1);
//   the rest: the payload.
#include "fuzz/DirectoryChecks.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/ValidDirectory.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

enum class Splice { cutAndAppend, overwrite, insert, replace };

std::string Damaged(const std::string& file, const std::vector<std::size_t>& starts, std::size_t entry,
                    Splice splice, std::string_view payload)
{
    const std::size_t begin = starts[entry];
    const std::size_t end = starts[std::min(entry + 1, starts.size() - 1)];
    std::string out;
    out.reserve(file.size() + payload.size());  // one allocation, not a copy per growth
    out.append(file, 0, begin);
    out += payload;
    switch (splice) {
    case Splice::cutAndAppend: break;
    case Splice::overwrite:
        if (begin + payload.size() < file.size())
            out += std::string_view(file).substr(begin + payload.size());
        break;
    case Splice::insert: out += std::string_view(file).substr(begin); break;
    case Splice::replace: out += std::string_view(file).substr(end); break;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ValidDirectory& valid = TheValidDirectory();
    FuzzInput input(data, size);
    const std::uint8_t mode = input.takeByte();
    const std::uint16_t entryChoice = input.takeUInt16();
    const bool streetFile = mode & 1;
    const auto splice = static_cast<Splice>((mode >> 1) & 3);
    const std::string_view payload = input.rest();

    // Only the damaged file is copied; the other is read where it lies.
    std::string damaged;
    std::string_view recordBytes = valid.recordBytes;
    std::string_view streetBytes = valid.streetBytes;
    std::size_t entry = 0;
    if (streetFile) {
        entry = entryChoice % (kStreetCount + 1);
        damaged = Damaged(valid.streetBytes, valid.streetStarts, entry, splice, payload);
        streetBytes = damaged;
    } else {
        entry = entryChoice % (kRecordCount + 1);
        damaged = Damaged(valid.recordBytes, valid.recordStarts, entry, splice, payload);
        recordBytes = damaged;
    }

    auto directory = std::make_unique<Directory>();
    const bool complete = LoadAndCheck(recordBytes, streetBytes, *directory);
    const std::size_t around = streetFile ? 0 : entry;
    CheckRowsOf(*directory, around > 2 ? around - 2 : 0, around + 3);
    if (complete) {
        // A search through the damaged entry's street: the scan must stay
        // inside both tables whatever the street indices say.
        SearchCriteria criteria;
        criteria.streetText = std::string(directory->streets.nameAt(directory->records.streetIndex(around % kRecordCount)));
        if (criteria.streetText.empty() || criteria.streetText == "*")
            criteria.streetText = "x";
        criteria.similar = mode & 8;
        ScanRecords(criteria, directory->records, directory->streets, directory->results);
        FUZZ_CHECK(directory->results.count <= kRecordCount);
        for (std::size_t r = 0; r < directory->results.count; ++r)
            FUZZ_CHECK(directory->results.entries[r] < kRecordCount);
        CheckRowsOf(*directory, 0, std::min<std::size_t>(directory->results.count, 3));
    }
    return 0;
}
