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
    // The session's cookies go with the requests, and so does the region asked for.
    HttpPageSource(const SearchRequest& request, const std::atomic<bool>* stop);

    std::string_view Name() const override { return "http"; }
    SourcePage ReadPage(SearchContext& search, int pageNumber) override;
    SiteResponse ItemPage(const std::string& address) override { return session_.Get(address); }
    // The region sent (the classic pages do not say which one they used) and whether the
    // session's cookies hold a login.
    ReadingContext Context() override { return context_; }

  private:
    SiteSession session_;
    ReadingContext context_;
};

}  // namespace jdrank
