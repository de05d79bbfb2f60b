/*
 * Checks and repairs UTF-8 through the shared UTF-8 text code.
 */
#include "platform/charset/charset.h"
#include "platform/text/utf8_text.h"

namespace jdrank::platform {

bool IsValidUtf8(std::string_view bytes) {
    return FindInvalidUtf8(bytes) == std::string_view::npos;
}

std::string RepairUtf8(std::string_view bytes) {
    // Only a repair drops a leading byte-order mark; IsValidUtf8 keeps it.
    if (bytes.starts_with(kUtf8Bom))
        bytes.remove_prefix(kUtf8Bom.size());
    return ReplaceInvalidUtf8(bytes);
}

}  // namespace jdrank::platform
