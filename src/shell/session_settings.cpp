#include "shell/session_settings.h"

#include <charconv>

#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "web/cookie_file.h"

namespace jdrank {

namespace {

std::optional<int> TimeoutSeconds(std::string_view text) {
    text = platform::ascii::Trim(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < kMinTimeoutSeconds || value > kMaxTimeoutSeconds)
        return std::nullopt;
    return value;
}

}  // namespace

std::variant<SessionSettings, std::string_view> ReadSessionSettings(const ui::UiModel& ui,
                                                                    const SiteHosts& hosts) {
    const auto seconds = TimeoutSeconds(ui.EditText("编辑框8"));
    if (!seconds)
        return kBadTimeout;
    SessionSettings settings{.timeout = std::chrono::seconds(*seconds), .cookies = std::nullopt};
    const std::string path(platform::ascii::Trim(ui.EditText("编辑框7")));
    if (path.empty())
        return settings;
    const auto text = ReadCookieFileBytes(platform::PathFromUtf8(path));
    if (!text)
        return kBadCookieFile;
    settings.cookies = ParseCookieFile(*text, {hosts.searchHost, hosts.itemHost});
    if (!settings.cookies)
        return kBadCookieFile;
    return settings;
}

}  // namespace jdrank
