#include "tools/item_page.h"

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
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string address = "http://" + std::string(itemHost) + "/";
    for (const char ch : linkCell) {
        const auto c = static_cast<unsigned char>(ch);
        if (KeptInPath(c)) {
            address += ch;
        } else {
            address += '%';
            address += kHex[c >> 4];
            address += kHex[c & 0xF];
        }
    }
    return address;
}

void OnListDoubleClick(const ui::ListModel& list, std::string_view itemHost,
                       const UrlOpener& open) {
    const int row = list.SelectedRow();
    if (row < 0)
        return;
    open(ItemPageAddress(itemHost, list.Cell(row, kLinkColumn)));
}

}  // namespace jdrank
