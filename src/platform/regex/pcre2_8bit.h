#pragma once

// PCRE2 in its 8-bit (UTF-8) flavour; included only by this layer's sources.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
