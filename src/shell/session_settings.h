#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "search/search_request.h"
#include "shell/ui_model.h"

namespace jdrank {

// Messages of the settings tab's checks. Neither shows a cookie value.
inline constexpr std::string_view kBadTimeout = "超时必须是 1 到 600 之间的整数(秒)";
inline constexpr std::string_view kBadCookieFile =
    "无法读取 Cookie 文件，或文件中没有本网站的 Cookie";

inline constexpr int kMinTimeoutSeconds = 1;
inline constexpr int kMaxTimeoutSeconds = 600;

// What the settings tab adds to a search: the time-out box's seconds and, when the cookie file
// box names a file, that file's cookies for the search and item hosts.
struct SessionSettings {
    std::chrono::milliseconds timeout;
    std::optional<std::vector<Cookie>> cookies;
};

// The settings, or the message to show when the time-out is not a whole number of seconds from
// 1 to 600, or the cookie file cannot be read or holds no cookie for the hosts.
std::variant<SessionSettings, std::string_view> ReadSessionSettings(const ui::UiModel& ui,
                                                                    const SiteHosts& hosts);

}  // namespace jdrank
