#pragma once

#include <cstddef>

// Heap bytes requested through the global operator new of this program,
// counted by size as asked for (the allocator's own overhead is not included).
struct HeapBytes {
    std::size_t live = 0;  // requested and not yet deleted
    std::size_t peak = 0;  // highest live count since the last ResetHeapPeak
};

HeapBytes CurrentHeapBytes() noexcept;
void ResetHeapPeak() noexcept;  // peak := live
