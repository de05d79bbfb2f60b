/*
 * Reads the settings tab's time-out and cookie-file boxes into the SessionSettings a search uses.
 * The first failure returns its message instead. The time-out is checked first, so a bad time-out
 * is reported even when the cookie file is also bad.
 */
#include "shell/session_settings.h"

#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "search/text_number.h"
#include "web/cookie_file.h"

namespace jdrank {

std::variant<SessionSettings, std::string_view> ReadSessionSettings(const ui::UiModel& ui,
                                                                    const SiteHosts& hosts) {
    const auto seconds = WholeNumberIn(ui.EditText(ui::EditField::TimeoutSeconds),
                                       kMinTimeoutSeconds, kMaxTimeoutSeconds);
    if (!seconds)
        return kBadTimeout;
    // The whole seconds convert to milliseconds without loss, so 30 becomes 30000 ms.
    SessionSettings settings{.timeout = std::chrono::seconds(*seconds), .cookies = std::nullopt};
    const std::string path(platform::ascii::Trim(ui.EditText(ui::EditField::CookieFile)));
    // A blank box means no cookies at all, not an empty list.
    if (path.empty())
        return settings;
    const auto text = ReadCookieFileBytes(platform::PathFromUtf8(path));
    if (!text)
        return kBadCookieFile;
    // Only cookies for the search and item hosts are asked for; no result counts as a bad file.
    settings.cookies = ParseCookieFile(*text, {hosts.searchHost, hosts.itemHost});
    if (!settings.cookies)
        return kBadCookieFile;
    return settings;
}

}  // namespace jdrank
