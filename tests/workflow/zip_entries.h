#pragma once

#include <map>
#include <string>
#include <string_view>

namespace jdrank::test {

// The entries of a zip archive (stored or deflated) by name, read through its central directory;
// empty when the bytes are no zip archive this reader understands.
std::map<std::string, std::string> ZipEntries(std::string_view archive);

}  // namespace jdrank::test
