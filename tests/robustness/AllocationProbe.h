#pragma once

#include <cstddef>

// Watches the sizes asked of operator new while it lives (one at a time).
class AllocationProbe {
public:
    AllocationProbe() noexcept;
    ~AllocationProbe();
    AllocationProbe(const AllocationProbe&) = delete;
    AllocationProbe& operator=(const AllocationProbe&) = delete;

    std::size_t Largest() const noexcept;  // the largest single request so far
};
