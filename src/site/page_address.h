#pragma once

#include <cstdint>
#include <string>

// Where the site's result pages are. A result page shows 60 products, loaded as two half pages
// of 30; the page-number parameter of its address has counted either.
namespace jdrank::site {

// The address of one half page on the search host (https, or http on loopback, unless the host
// names its scheme): "/Search?keyword=" + encoded keyword + "&enc=utf-8&page=" + halfPage.
// Result page N begins at half page 2N-1.
std::string HalfPageAddress(const std::string& searchHost, const std::string& keyword,
                            std::int64_t halfPage);

// The same address counting the pages a shopper sees: "&page=" + page.
std::string VisiblePageAddress(const std::string& searchHost, const std::string& keyword,
                               std::int64_t page);

}  // namespace jdrank::site
