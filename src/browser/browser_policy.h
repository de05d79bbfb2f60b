#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/process/system_policy.h"

namespace jdrank::browser {

// Where a browser's administrator policies live in the registry.
struct PolicyPlace {
    std::string_view browser;  // its name as the user knows it
    std::string_view key;
};
inline constexpr PolicyPlace kChromePolicies{"Google Chrome", "SOFTWARE\\Policies\\Google\\Chrome"};
inline constexpr PolicyPlace kEdgePolicies{"Microsoft Edge", "SOFTWARE\\Policies\\Microsoft\\Edge"};
// The policy that, set to 0, forbids the DevTools protocol jdrank drives the browser with.
inline constexpr std::string_view kRemoteDebuggingPolicy = "RemoteDebuggingAllowed";

// The policy place of the browser a program file is (chrome.exe, msedge.exe); none for others.
std::optional<PolicyPlace> PolicyPlaceOf(const std::filesystem::path& program);

using PolicyReader = std::function<std::optional<platform::PolicyNumber>(std::string_view key,
                                                                         std::string_view name)>;

// Why an administrator's policy keeps jdrank from driving `program`, in plain words naming the
// browser and the policy; empty when nothing forbids it.
std::string RemoteDebuggingForbidden(const std::filesystem::path& program,
                                     const PolicyReader& read = platform::ReadPolicyNumber);

}  // namespace jdrank::browser
