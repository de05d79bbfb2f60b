#pragma once

#include <string>
#include <string_view>

#include "site/site_hosts.h"

// What makes a logged-in session on the site, and where one logs in.
namespace jdrank::site {

// The cookies of a logged-in session, and the site's cookie domain.
inline constexpr std::string_view kSessionCookies[] = {"thor", "pt_key"};
inline constexpr std::string_view kSiteDomain = "jd.com";

// Whether a host setting names one of the site's own hosts (the site's domain or below it).
bool IsOwnHost(std::string_view hostSetting);

// The login page: the site's, or the login page of a loopback stand-in on its search host.
std::string LoginAddress(const SiteHosts& hosts);

}  // namespace jdrank::site
