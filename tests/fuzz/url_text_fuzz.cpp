// The URL, marker, cookie, cookie jar and text helpers on texts cut from the input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/text/ascii_text.h"
#include "web/cookie_jar.h"
#include "web/set_cookie.h"
#include "web/text_util.h"
#include "web/url_helpers.h"

namespace {

using jdrank::fuzz::Check;

// TextBetween is given a start of up to two past the text's end, so starts outside the text are
// tried too. Whatever it returns may not be longer than the text.
void Markers(FuzzedDataProvider& input, const std::string& text) {
    const std::string left = input.ConsumeRandomLengthString(16);
    const std::string right = input.ConsumeRandomLengthString(16);
    const auto start = input.ConsumeIntegralInRange<std::size_t>(0, text.size() + 2);
    const std::string between = jdrank::TextBetween(text, left, right, start, input.ConsumeBool());
    Check(between.size() <= text.size(), "TextBetween: longer than the text");
}

// The results of IsSecureUrl, UrlHost and UrlPort are dropped; those calls only have to return.
// UrlPath must begin with '/' for any input, including an empty text or one that is no URL.
void Url(FuzzedDataProvider& input, const std::string& url) {
    jdrank::IsSecureUrl(url);
    jdrank::UrlHost(url, input.ConsumeBool());
    jdrank::UrlPort(url);
    const std::string path = jdrank::UrlPath(url);
    Check(path.starts_with('/'), "UrlPath: no leading '/'");
}

// MergeCookies takes cookies and received by reference. The check requires the returned text to
// equal what cookies holds after the call.
void Cookies(FuzzedDataProvider& input, const std::string& text) {
    std::string cookies = input.ConsumeRandomLengthString(256);
    std::string received = text;
    const std::string merged = jdrank::MergeCookies(cookies, received);
    Check(merged == cookies, "MergeCookies: result not stored");
    jdrank::CookieName(text);
    const std::string separator = input.ConsumeRandomLengthString(4);
    // An empty separator is skipped. A second pass of RemoveDuplicateEntries over its own result
    // must change nothing.
    if (!separator.empty()) {
        const std::string once = jdrank::RemoveDuplicateEntries(text, separator);
        Check(jdrank::RemoveDuplicateEntries(once, separator) == once,
              "RemoveDuplicateEntries: not idempotent");
    }
}

// Set-Cookie lines from the text, for an address from the input: the jar keeps to its bounds
// and every header it gives goes out whole (no control byte).
void SetCookies(FuzzedDataProvider& input, const std::string& text) {
    const std::string url = input.ConsumeRandomLengthString(64);
    jdrank::CookieJar jar;
    // The same text goes in twice, once after "Set-Cookie: " and once after lower-case
    // "set-cookie:" with no space, joined by CRLF, so both spellings of the header name reach the
    // jar.
    jar.Receive(url, "Set-Cookie: " + text + "\r\nset-cookie:" + text);
    Check(jar.Size() <= jdrank::CookieJar::kMaxCookies, "CookieJar: too many cookies");
    Check(jar.Bytes() <= jdrank::CookieJar::kMaxBytes, "CookieJar: too many bytes");
    // Any byte below 0x20, or equal to 0x7F, in the header for that same address fails the run.
    for (const char c : jar.HeaderFor(url)) {
        const auto byte = static_cast<unsigned char>(c);
        Check(byte >= 0x20 && byte != 0x7F, "CookieJar: a control byte in the header");
    }
    jdrank::ParseHttpDate(text);
}

void Text(FuzzedDataProvider& input, const std::string& text) {
    namespace t = jdrank::text;
    const std::string separator = input.ConsumeRandomLengthString(4);
    // Splitting and joining with the same non-empty separator must rebuild the text exactly.
    if (!separator.empty())
        Check(t::Join(t::Split(text, separator), separator) == text, "Split/Join: not the text");
    namespace ascii = jdrank::platform::ascii;
    const auto trimmed = ascii::Trim(text);
    Check(ascii::Trim(trimmed) == trimmed, "Trim: not idempotent");
    // ToLower must keep the length of the text.
    Check(ascii::ToLower(text).size() == text.size(), "ToLower: length changed");
    const std::string word = input.ConsumeRandomLengthString(8);
    // Find gets a start between 0 and 64 and a flag. Any position it finds, plus the word's
    // length, must stay within the text.
    const auto at =
        t::Find(text, word, input.ConsumeIntegralInRange<std::size_t>(0, 64), input.ConsumeBool());
    Check(at == std::string::npos || at + word.size() <= text.size(), "Find: past the end");
    t::ParseInt(text);
}

}  // namespace

// The text takes up to 4096 bytes first. Each helper then draws its further values from what is
// left of the input, in the order the helpers are called.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string text = input.ConsumeRandomLengthString(4096);
    Markers(input, text);
    Url(input, text);
    Cookies(input, text);
    SetCookies(input, text);
    Text(input, text);
    return 0;
}
