// The whole load from two arbitrary byte strings: the first four bytes say
// where the input splits into "test.TTT" and "UUUU.str".
#include "fuzz/DirectoryChecks.h"
#include "fuzz/FuzzInput.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::uint32_t split = input.takeUInt32();
    const std::string_view files = input.rest();
    const std::string_view recordBytes = files.substr(0, split % (files.size() + 1));
    const std::string_view streetBytes = files.substr(recordBytes.size());

    auto directory = std::make_unique<Directory>();
    LoadAndCheck(recordBytes, streetBytes, *directory);
    const std::size_t loaded = directory->records.loadedCount();
    CheckRowsOf(*directory, loaded > 2 ? loaded - 2 : 0, loaded + 2);
    return 0;
}
