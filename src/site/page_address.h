#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// The two forms of a result page's address: its `page` counting half pages (page N shows
// halves 2N-1 and 2N, asked as page=2N-1) or visible pages (page=N).
enum class PageForm { HalfPages, VisiblePages };
PageForm OtherForm(PageForm form);
std::string_view FormName(PageForm form);  // "half", "visible"
std::optional<PageForm> FormNamed(std::string_view name);
// The address of result page `page` in `form`.
std::string PageAddress(const std::string& searchHost, const std::string& keyword, int page,
                        PageForm form);

}  // namespace jdrank::site
