#pragma once

#include <string>
#include <string_view>

#include "demosite/demo_markup.h"

namespace jdrank::demo {

// One half page of search results for a keyword (UTF-8 bytes), linking to item pages on
// `itemHost` ("host:port"); the products of the keyword's `run`-th search with ranks moved by
// `seed` (run 1: the products of HalfPageProducts).
std::string SearchHalfPage(std::string_view keyword, long long halfPage, std::string_view itemHost,
                           DemoMarkup markup, int run = 1, unsigned long long seed = 0);

struct ItemPageResponse {
    std::string body;         // bytes in the page's charset
    std::string contentType;  // the Content-Type header value
};

// The item page of a product: GBK unless the markup serves UTF-8, with the shop link in the
// markup's form, or no shop link at all for a self-operated product.
ItemPageResponse ItemPage(std::string_view id, DemoMarkup markup);

}  // namespace jdrank::demo
