#include "site/page_address.h"

#include "web/site_address.h"
#include "web/text_encodings.h"

namespace jdrank::site {

namespace {

std::string SearchAddress(const std::string& searchHost, const std::string& keyword,
                          std::int64_t page) {
    return SiteAddress(searchHost, "/Search?keyword=" + EncodeKeyword(keyword) +
                                       "&enc=utf-8&page=" + std::to_string(page));
}

}  // namespace

std::string HalfPageAddress(const std::string& searchHost, const std::string& keyword,
                            std::int64_t halfPage) {
    return SearchAddress(searchHost, keyword, halfPage);
}

std::string VisiblePageAddress(const std::string& searchHost, const std::string& keyword,
                               std::int64_t page) {
    return SearchAddress(searchHost, keyword, page);
}

}  // namespace jdrank::site
