#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace jdrank::platform {

// A number an administrator set as a policy, and where: "HKEY_LOCAL_MACHINE" or
// "HKEY_CURRENT_USER".
struct PolicyNumber {
    std::string hive;
    std::uint32_t value = 0;
};

// The policy value `name` under the registry key `key` (e.g. "SOFTWARE\\Policies\\Google\\Chrome"),
// the machine's before the user's, as Windows applies them; none when neither is set, and always
// none on systems without a registry.
std::optional<PolicyNumber> ReadPolicyNumber(std::string_view key, std::string_view name);

}  // namespace jdrank::platform
