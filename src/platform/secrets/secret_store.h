#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jdrank::platform {

// A secret read from the system's secret store (the Secret Service on Linux, the Credential
// Manager on Windows), under jdrank's name for it.
struct SecretRead {
    bool storeAvailable = false;         // false: no secret store answered
    std::optional<std::string> value{};  // none: nothing kept under that name
};

// Reads the secret kept under `name`.
SecretRead ReadSecret(std::string_view name);

// Keeps `value` under `name`, replacing what was kept; an empty value removes it. False when no
// secret store took it. Values never go anywhere else.
bool WriteSecret(std::string_view name, std::string_view value);

}  // namespace jdrank::platform
