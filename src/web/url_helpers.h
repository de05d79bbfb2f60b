#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jdrank {

// The text strictly between the first `left` at or after 1-based byte position `start` and the
// first `right` after it; empty when either is missing. "#引号" in a marker stands for '"'.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right,
                        std::size_t start = 1, bool ignoreCase = false);

// True when the URL starts with "https://" (any letter case).
bool IsSecureUrl(std::string_view url);

// The URL's host, lower-case; with `keepPort` followed by ":port" when the URL names one. An
// IPv6 address keeps its brackets: "[::1]".
std::string UrlHost(std::string_view url, bool keepPort = false);

// The port to connect to: the URL's own, else 443 for https and 80 otherwise.
int UrlPort(std::string_view url);

// The object path with query, starting with "/".
std::string UrlPath(std::string_view url);

// Merges `received` into `cookies` (both lose their blanks); returns and stores the merged list.
std::string MergeCookies(std::string& cookies, std::string& received);

// The name of one cookie entry: the text before its first "=", trimmed.
std::string CookieName(std::string_view entry);

// `text` split at `separator` with repeated entries dropped, joined again.
std::string RemoveDuplicateEntries(std::string_view text, std::string_view separator);

}  // namespace jdrank
