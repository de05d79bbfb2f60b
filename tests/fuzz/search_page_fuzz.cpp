// The search page parser over any page, decoded as the result page scan decodes it (invalid
// UTF-8 repaired) and over the raw bytes: every product it yields has a non-empty link without a
// '#' or a control character, and valid UTF-8 texts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/charset/charset.h"
#include "search/search_page_parser.h"
#include "web/text_encodings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jdrank::fuzz::Check;
    using jdrank::platform::IsValidUtf8;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& page : {jdrank::DecodeUtf8(bytes), std::string(bytes)}) {
        for (const auto& product : jdrank::ParseSearchPage(page, "item.jd.com")) {
            Check(!product.link.empty(), "an empty link");
            Check(product.link.find('#') == std::string::npos, "a link with a '#'");
            Check(std::none_of(product.link.begin(), product.link.end(),
                               [](unsigned char c) { return c < 0x20 || c == 0x7F; }),
                  "a link with a control character");
            Check(IsValidUtf8(product.name) && IsValidUtf8(product.price) &&
                      IsValidUtf8(product.link) && IsValidUtf8(product.shop) &&
                      IsValidUtf8(product.shopId),
                  "a product text that is not UTF-8");
        }
    }
    return 0;
}
