#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jdrank {

// The cookies of a file a user exported from a logged-in browser session, as one
// "name=value; name2=value2" list. Two forms are read: the Netscape cookies.txt format (seven
// tab-separated fields a line, "#" comments, "#HttpOnly_" entries), of which only the cookies
// whose domain covers one of `hosts` are kept, so that no other site's cookie is sent; and a
// file holding one "name=value; name2=value2" line. Entries holding a control byte, and
// cookies.txt cookies holding a ";", are left out. Nullopt when the text holds no cookie.
std::optional<std::string> ParseCookieFile(std::string_view text,
                                           const std::vector<std::string>& hosts);

// The bytes of a cookie file; nullopt when `path` is no regular file or cannot be read.
std::optional<std::string> ReadCookieFileBytes(const std::filesystem::path& path);

}  // namespace jdrank
