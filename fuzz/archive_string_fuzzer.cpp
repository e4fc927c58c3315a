// Archive strings and 16-bit numbers read back to back from arbitrary bytes,
// through read buffers of every small size: each read either gives a value
// made only of bytes that were there or throws ReadError.
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzInput.h"

#include "directory/ArchiveReader.h"
#include "directory/ReadError.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzInput input(data, size);
    const std::size_t bufferSize = 1 + input.takeByte();
    const std::uint8_t numberPattern = input.takeByte();  // bit i: a number before string i
    const std::string_view stream = input.rest();

    MemorySource source(stream);
    ArchiveReader archive(source, "fuzz.bin", bufferSize);
    FUZZ_CHECK(archive.offset() == 0 && archive.remaining() == stream.size());

    std::uint64_t lastOffset = 0;
    try {
        for (unsigned i = 0; archive.remaining() > 0; ++i) {
            if (numberPattern & (1u << (i % 8))) {
                archive.readUInt16("number");
                FUZZ_CHECK(archive.offset() == lastOffset + 2);
                lastOffset = archive.offset();
            }
            const std::size_t widesBefore = archive.wideTexts();
            const std::string text = archive.readString("text");
            const std::uint64_t consumed = archive.offset() - lastOffset;
            // One prefix byte at least; a narrow text is copied byte for byte,
            // a wide one keeps one byte per 16-bit unit.
            FUZZ_CHECK(consumed >= 1 + text.size());
            if (archive.wideTexts() != widesBefore)
                FUZZ_CHECK(archive.wideTexts() == widesBefore + 1 && consumed >= 4 + 2 * text.size());
            lastOffset = archive.offset();
            FUZZ_CHECK(archive.offset() + archive.remaining() == stream.size());
        }
    } catch (const ReadError& error) {
        FUZZ_CHECK(error.fileName() == "fuzz.bin");
        FUZZ_CHECK(error.offset() >= lastOffset && error.offset() <= stream.size());
        FUZZ_CHECK(!error.reading().empty());
        FUZZ_CHECK(error.what() != nullptr && *error.what() != '\0');
    }
    return 0;
}
