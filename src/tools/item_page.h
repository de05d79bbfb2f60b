#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace jdrank {

// The row's link on the item host (https, or http on loopback, unless the host names its
// scheme). The link comes from a fetched page, so every byte
// that may not stand in a URL path as it is (controls, blanks, non-ASCII, quotes, angle
// brackets, backslashes ...) is percent-encoded: the address always names the item host.
std::string ItemPageAddress(std::string_view itemHost, std::string_view link);

// Hands an address on (opens it in the default web browser); must not block.
using UrlOpener = std::function<void(const std::string& address)>;

}  // namespace jdrank
