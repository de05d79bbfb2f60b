/*
 * Decides whether a host setting belongs to the site, and picks the login page, sending a loopback
 * setup to its own search host.
 */
#include "site/site_session.h"

#include "site/block_signs.h"
#include "web/site_address.h"
#include "web/url_helpers.h"

namespace jdrank::site {

bool IsOwnHost(std::string_view hostSetting) {
    const std::string host = UrlHost(SiteHostName(hostSetting));
    // The dot before the domain stops "xjd.com" from matching, while "jd.com" and "item.jd.com"
    // match.
    return host == kSiteDomain || host.ends_with("." + std::string(kSiteDomain));
}

std::string LoginAddress(const SiteHosts& hosts) {
    if (IsLoopbackSetting(hosts.searchHost))
        return SiteAddress(hosts.searchHost, kLoginPath);
    return "https://" + std::string(kLoginHost) + std::string(kLoginPath);
}

}  // namespace jdrank::site
