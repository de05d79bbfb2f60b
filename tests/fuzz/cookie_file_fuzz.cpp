// The browser cookie file parser on any text, for hosts cut from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "web/cookie_file.h"
#include "web/text_util.h"

namespace {

using jdrank::fuzz::Check;

// What goes into a Cookie header line: no line break, no NUL, and "name=value" entries.
void CheckCookieLine(const std::string& cookies) {
    Check(!cookies.empty(), "ParseCookieFile: an empty list instead of nullopt");
    for (const char c : cookies) {
        Check(c != '\n' && c != '\r' && c != '\0', "ParseCookieFile: a control byte in the list");
    }
    for (const std::string_view entry : jdrank::text::Split(cookies, "; "))
        Check(entry.find('=') != std::string::npos, "ParseCookieFile: an entry without '='");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> hosts;
    for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count)
        hosts.push_back(input.ConsumeRandomLengthString(64));
    const std::string text = input.ConsumeRemainingBytesAsString();
    if (const auto cookies = jdrank::ParseCookieFile(text, hosts))
        CheckCookieLine(*cookies);
    return 0;
}
