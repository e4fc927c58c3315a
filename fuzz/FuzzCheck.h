#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise found by a fuzz target: report it and abort, so that
// libFuzzer (or the replay driver under the sanitizers) keeps the input.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)
