#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/bounded_file.h"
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

// A cookie file is small; past this size it is not read at all (a long-running process must not
// take a huge file into memory).
inline constexpr std::uintmax_t kMaxCookieFileBytes = 1024 * 1024;

// The bytes of a cookie file, or why there are none: no regular file, more than
// kMaxCookieFileBytes, unreadable.
platform::FileBytes ReadCookieFileBytes(const std::filesystem::path& path);

}  // namespace jdrank
