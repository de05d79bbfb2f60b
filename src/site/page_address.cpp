/*
 * Builds the search host's result-page addresses in either counting form, and turns a form into
 * its name and back. Both address builders call one private helper, so the two forms differ only
 * in the page number PageAddress gives them: 2N-1 for half pages, N for visible pages.
 */
#include "site/page_address.h"

#include "web/site_address.h"
#include "web/text_encodings.h"

namespace jdrank::site {

namespace {

std::string SearchAddress(const std::string& searchHost, const std::string& keyword,
                          std::int64_t page) {
    // The keyword is encoded before it is joined, and the page goes in as plain decimal, so half
    // page 5 ends the address with "&page=5".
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

PageForm OtherForm(PageForm form) {
    return form == PageForm::HalfPages ? PageForm::VisiblePages : PageForm::HalfPages;
}

std::string_view FormName(PageForm form) {
    return form == PageForm::HalfPages ? "half" : "visible";
}

// Matches only the exact texts FormName gives, so any other text, including "Half", gives nullopt.
std::optional<PageForm> FormNamed(std::string_view name) {
    for (const PageForm form : {PageForm::HalfPages, PageForm::VisiblePages}) {
        if (FormName(form) == name)
            return form;
    }
    return std::nullopt;
}

std::string PageAddress(const std::string& searchHost, const std::string& keyword, int page,
                        PageForm form) {
    // Example: page 3 in half form asks for half page 5 (2*3-1). The 2LL does the arithmetic in 64
    // bits, so a large int page cannot overflow.
    return form == PageForm::HalfPages ? HalfPageAddress(searchHost, keyword, 2LL * page - 1)
                                       : VisiblePageAddress(searchHost, keyword, page);
}

}  // namespace jdrank::site
