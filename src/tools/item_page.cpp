#include "tools/item_page.h"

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

std::string ItemPageAddress(std::string_view itemHost, std::string_view linkCell) {
    return "http://" + std::string(itemHost) + "/" + PercentEncodeExcept(linkCell, KeptInPath);
}

void OnListDoubleClick(const ui::ListModel& list, std::string_view itemHost,
                       const UrlOpener& open) {
    const int row = list.SelectedRow();
    if (row < 0)
        return;
    open(ItemPageAddress(itemHost, list.Cell(row, kLinkColumn)));
}

}  // namespace jdrank
