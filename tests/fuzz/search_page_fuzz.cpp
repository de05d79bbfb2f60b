// The search page parser over any page, decoded as the result page scan decodes it (invalid
// UTF-8 repaired): every product it yields has a link without a '#', and valid UTF-8 texts.
// (An empty item path "//item.jd.com/#" still yields a product with an empty link.)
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
    const std::string page =
        jdrank::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& product : jdrank::ParseSearchPage(page, "item.jd.com")) {
        Check(product.link.find('#') == std::string::npos, "a link with a '#'");
        Check(IsValidUtf8(product.name) && IsValidUtf8(product.price) && IsValidUtf8(product.link),
              "a product text that is not UTF-8");
    }
    return 0;
}
