// The browser cookie file parser on any text, for hosts cut from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "web/cookie_file.h"

namespace {

using jdrank::fuzz::Check;

// What goes into a Cookie header line: no control byte, no ";", a name, and a domain to go to.
void CheckCookies(const std::vector<jdrank::Cookie>& cookies) {
    Check(!cookies.empty(), "ParseCookieFile: an empty list instead of nullopt");
    for (const jdrank::Cookie& cookie : cookies) {
        const std::string entry = cookie.name + "=" + cookie.value;
        for (const char c : entry) {
            const auto byte = static_cast<unsigned char>(c);
            Check(byte >= 0x20 && byte != 0x7F, "ParseCookieFile: a control byte in a cookie");
        }
        Check(!cookie.name.empty(), "ParseCookieFile: a cookie without a name");
        Check(entry.find(';') == std::string::npos, "ParseCookieFile: a ';' in a cookie");
        Check(!cookie.domain.empty(), "ParseCookieFile: a cookie without a domain");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    std::vector<std::string> hosts;
    for (int count = input.ConsumeIntegralInRange(0, 3); count > 0; --count)
        hosts.push_back(input.ConsumeRandomLengthString(64));
    const std::string text = input.ConsumeRemainingBytesAsString();
    if (const auto cookies = jdrank::ParseCookieFile(text, hosts))
        CheckCookies(*cookies);
    return 0;
}
