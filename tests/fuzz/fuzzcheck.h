#pragma once

// What a target holds true of a reader: a broken promise is a crash that
// libFuzzer keeps, with the input that made it.

#include <cstdio>
#include <cstdlib>

inline void check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}
