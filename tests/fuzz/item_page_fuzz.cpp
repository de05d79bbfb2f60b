// An item page response: the header block (up to the first lone backslash), then the body. The
// decoded text and the shop cell, when there is one, are always valid UTF-8.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/charset/charset.h"
#include "search/item_page_parser.h"
#include "web/text_encodings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string headers = input.ConsumeRandomLengthString(512);
    const std::string body = input.ConsumeRemainingBytesAsString();
    using jdrank::fuzz::Check;
    using jdrank::platform::IsValidUtf8;

    Check(IsValidUtf8(jdrank::DecodeItemPage(body, headers)), "DecodeItemPage: not UTF-8");
    const std::string text = jdrank::ItemPageText(body, headers);
    Check(IsValidUtf8(text), "ItemPageText: not UTF-8");
    const std::string shop = jdrank::ShopNameOnItemPage(text);
    Check(IsValidUtf8(shop), "ShopNameOnItemPage: not UTF-8");
    const auto cell = jdrank::ShopCellForItemPage(text);
    Check(!cell || (!cell->empty() && IsValidUtf8(*cell)), "an empty or invalid shop cell");
    return 0;
}
