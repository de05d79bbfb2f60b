#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/ui_model.h"

namespace jdrank {

// The link column of both result lists.
inline constexpr int kLinkColumn = 5;

// "http://" + item host + "/" + the link cell. The cell comes from a fetched page, so every byte
// that may not stand in a URL path as it is (controls, blanks, non-ASCII, quotes, angle
// brackets, backslashes ...) is percent-encoded: the address always names the item host.
std::string ItemPageAddress(std::string_view itemHost, std::string_view linkCell);

// Hands an address on (opens it in the default web browser); must not block.
using UrlOpener = std::function<void(const std::string& address)>;

// Double-click on a result list: opens the selected row's item page; nothing when no row is
// selected.
void OnListDoubleClick(const ui::ListModel& list, std::string_view itemHost, const UrlOpener& open);

}  // namespace jdrank
