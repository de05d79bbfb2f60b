#include "tools/item_page.h"

#include "web/site_address.h"
#include "web/text_encodings.h"

namespace jdrank {

namespace {
// Bytes that stand in a URL path as they are (RFC 3986 unreserved, sub-delims, ":", "@", "/",
// "?" and "%" of an existing escape).
bool KeptInPath(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    constexpr std::string_view kept = "-._~!$&'()*+,;=:@/?%";
    return kept.find(static_cast<char>(c)) != std::string_view::npos;
}
}  // namespace

std::string ItemPageAddress(std::string_view itemHost, std::string_view link) {
    return SiteAddress(itemHost, "/" + PercentEncodeExcept(link, KeptInPath));
}

}  // namespace jdrank
