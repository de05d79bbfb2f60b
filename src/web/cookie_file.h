#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "web/cookie.h"

namespace jdrank {

// The cookies of a file a user exported from a logged-in browser session. Two forms are read:
// the Netscape cookies.txt format (seven tab-separated fields a line: domain, sub-domains too,
// path, secure, expiry, name, value; "#" comments, "#HttpOnly_" entries), each cookie with its
// own domain, path and Secure flag, of which only those whose domain covers one of `hosts` are
// kept, so that no other site's cookie is sent; and a file holding one "name=value;
// name2=value2" line, whose cookies go to each of `hosts` (a host setting, "host[:port]" maybe
// with a scheme: to that port only when it names one) over https only, or over http too to a
// loopback host. Entries holding a control byte, and cookies.txt cookies holding a ";", are
// left out. Nullopt when the text holds no cookie for the hosts.
std::optional<std::vector<Cookie>> ParseCookieFile(std::string_view text,
                                                   const std::vector<std::string>& hosts);

// The bytes of a cookie file; nullopt when `path` is no regular file or cannot be read.
std::optional<std::string> ReadCookieFileBytes(const std::filesystem::path& path);

}  // namespace jdrank
