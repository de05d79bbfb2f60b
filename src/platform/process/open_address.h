#pragma once

#include <string>

namespace jdrank::platform {

// Opens an http or https address in the user's default web browser without waiting for it.
// False for any other address or when the system refuses. (The Qt window opens addresses through
// Qt; this serves the builds without it.)
bool OpenAddress(const std::string& address);

}  // namespace jdrank::platform
