/*
 * Systems without a registry have no policies, so every lookup finds none.
 */
#include "platform/process/system_policy.h"

namespace jdrank::platform {

std::optional<PolicyNumber> ReadPolicyNumber(std::string_view, std::string_view) {
    return std::nullopt;  // no registry
}

}  // namespace jdrank::platform
