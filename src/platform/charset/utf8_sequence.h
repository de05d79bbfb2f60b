#pragma once

// The UTF-8 step, byte-order mark and replacement character live with the shared UTF-8 code.
#include "platform/text/utf8_text.h"
