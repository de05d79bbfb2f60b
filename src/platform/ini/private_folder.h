#pragma once

#include <filesystem>

namespace jdrank::platform {

// Creates `folder` (and its parents) when missing and makes it private to the user running this
// program: mode 0700, or on Windows an access list of its own (nothing inherited from the
// folders above) that lets only that user in, passed on to everything created inside. False
// when it cannot.
bool MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace jdrank::platform
