#include "browser/browser_login.h"

#include <thread>

#include "site/site_session.h"
#include "web/site_address.h"
#include "web/url_helpers.h"

namespace jdrank::browser {

namespace {

constexpr auto kCookiePoll = std::chrono::milliseconds(500);

bool OnDomain(std::string domain, std::string_view site) {
    if (domain.starts_with("."))
        domain.erase(0, 1);
    return domain == site || domain.ends_with("." + std::string(site));
}

}  // namespace

bool HoldsSession(const Json& cookies, const SiteHosts& hosts) {
    if (!cookies.is_array())
        return false;
    const std::string standIn = UrlHost("http://" + hosts.searchHost);
    for (const Json& cookie : cookies) {
        if (!cookie.is_object())
            continue;
        const std::string name = cookie.value("name", "");
        const std::string domain = cookie.value("domain", "");
        bool session = false;
        for (const std::string_view wanted : site::kSessionCookies)
            session = session || name == wanted;
        if (session && !cookie.value("value", "").empty() &&
            (OnDomain(domain, site::kSiteDomain) ||
             (IsLoopbackSetting(hosts.searchHost) && domain == standIn)))
            return true;
    }
    return false;
}

LoginOutcome Login(const BrowserOptions& options, const SiteHosts& hosts,
                   std::chrono::milliseconds wait, const std::function<bool()>& stop) {
    BrowserOptions shown = options;
    shown.startAddress = site::LoginAddress(hosts);
    shown.stop = stop;
    std::string error;
    auto browser = Browser::Launch(shown, error);
    if (!browser)
        return {.error = error};
    const auto end = std::chrono::steady_clock::now() + wait;
    LoginOutcome outcome;
    while (!outcome.loggedIn && std::chrono::steady_clock::now() < end && !stop()) {
        const CdpReply cookies = browser->Call("Storage.getCookies");
        if (!cookies.ok && browser->Gone())
            break;  // the seller closed the window
        outcome.loggedIn = HoldsSession(cookies.result.value("cookies", Json::array()), hosts);
        if (!outcome.loggedIn)
            std::this_thread::sleep_for(kCookiePoll);
    }
    browser->Close();
    return outcome;
}

LoginOutcome CheckSession(const BrowserOptions& options, const SiteHosts& hosts) {
    BrowserOptions hidden = options;
    hidden.headless = true;
    std::string error;
    auto browser = Browser::Launch(hidden, error);
    if (!browser)
        return {.error = error};
    const CdpReply cookies = browser->Call("Storage.getCookies");
    LoginOutcome outcome;
    if (cookies.ok)
        outcome.loggedIn = HoldsSession(cookies.result.value("cookies", Json::array()), hosts);
    else
        outcome.error = "浏览器没有交出 Cookie";
    browser->Close();
    return outcome;
}

}  // namespace jdrank::browser
