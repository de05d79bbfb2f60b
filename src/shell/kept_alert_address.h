#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// The alerts' webhook address and the robot's signing secret live in the system's secret store
// (never in the settings file), so that scheduled runs after a restart still alert. Without a
// secret store they are kept for the session only, and the window says so.
inline constexpr std::string_view kWebhookSecretName = "alert webhook";
inline constexpr std::string_view kSigningSecretName = "alert signing secret";
inline constexpr std::string_view kSessionOnlyText =
    "系统没有可用的密钥存储：提醒地址和加签密钥只在本次运行中保留\r\n";

struct KeptAlertAddress {
    bool storeAvailable = false;
    std::string webhook{};  // empty: none kept
    std::string secret{};
};

// What the secret store keeps for the installation whose settings file is `scope` (each program
// folder keeps its own address).
KeptAlertAddress LoadKeptAlertAddress(std::string_view scope);

// Keeps the address and the secret (an empty one is removed); false when no store took them.
bool KeepAlertAddress(std::string_view scope, std::string_view webhook, std::string_view secret);

}  // namespace jdrank
