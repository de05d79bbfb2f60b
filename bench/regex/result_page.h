#pragma once

#include <string>
#include <string_view>

namespace jdrank::bench {

// A search result page in the site's classic markup: `products` product blocks (price, name with
// the keyword in a highlight tag, comment link to the item page on `itemHost`) of about 10 KB
// each, thumbnails, shop line, icons and script data included.
std::string MakeResultPage(int products, std::string_view itemHost = "item.jd.com");

// The pattern the result page scan cuts product blocks with.
std::string ProductPattern(std::string_view itemHost = "item.jd.com");

}  // namespace jdrank::bench
