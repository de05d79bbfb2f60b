#pragma once

#include <atomic>
#include <string>

#include "search/page_source.h"

namespace jdrank {

// Result pages read over plain HTTP, as the site served them before its pages were built by
// scripts (and as mirrors and the demo site still serve them): page N is its two half pages
// 2N-1 and 2N, fetched at once, each tried again while it fails and waited out while the site
// rate-limits; the products are read from the joined markup. Item pages come the same way.
class HttpPageSource : public PageSource {
  public:
    // Requests end early once `stop` is set.
    HttpPageSource(const SearchRequest& request, const std::atomic<bool>* stop)
        : session_(request.cookies, request.timeout, stop) {}

    std::string_view Name() const override { return "http"; }
    SourcePage ReadPage(SearchContext& search, int pageNumber) override;
    SiteResponse ItemPage(const std::string& address) override { return session_.Get(address); }

  private:
    SiteSession session_;
};

}  // namespace jdrank
