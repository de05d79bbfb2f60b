/*
 * Reports a broken fuzz property on stderr and aborts; passing checks do nothing.
 */
#include "fuzz_check.h"

#include <cstdio>
#include <cstdlib>

namespace jdrank::fuzz {

void Check(bool property, const char* what) {
    if (property)
        return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace jdrank::fuzz
