#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// A site host as the user sets it: "host" or "host:port", or with a scheme that says how to ask
// it ("http://127.0.0.1:8080", "https://mirror.example").

// The address of `path` (which starts with "/") on a host setting: with the scheme it names;
// else over plain http for a loopback host (127.0.0.0/8, localhost, [::1]: the demo site and
// local test servers), and over https for every other host, so that a session cookie never
// travels in clear text.
std::string SiteAddress(std::string_view hostSetting, std::string_view path);

// The "host" or "host:port" of a host setting, without its scheme or a trailing "/".
std::string SiteHostName(std::string_view hostSetting);

// Whether a host name (without a port, IPv6 in brackets) is the machine's own.
bool IsLoopbackHost(std::string_view host);

// Whether a host setting ("host", "host:port", with or without a scheme) names the machine's own.
bool IsLoopbackSetting(std::string_view hostSetting);

}  // namespace jdrank
