#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <functional>

#include "platform/charset/charset.h"
#include "platform/charset/utf8_sequence.h"

namespace jdrank::platform {

namespace {

class IconvHandle {
  public:
    IconvHandle(const char* from, const char* to) : cd_(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (ok())
            iconv_close(cd_);
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

  private:
    iconv_t cd_;
};

constexpr std::size_t kInputWindow = 1024;

// How many input bytes to drop at an unconvertible or invalid sequence (at least one).
using SkipRule = std::function<std::size_t(std::string_view rest)>;

// Converts `bytes`; at a sequence that cannot be converted, `replacement` (already in the
// target charset) is written instead and `skip` bytes are dropped. Without a skip rule the
// conversion fails there instead. nullopt when the charsets are unknown or the conversion fails.
std::optional<std::string> Convert(std::string_view bytes, const char* from, const char* to,
                                   std::string_view replacement, const SkipRule& skip) {
    IconvHandle cd(from, to);
    if (!cd.ok())
        return std::nullopt;
    std::string result;
    result.reserve(bytes.size() + bytes.size() / 2);
    char buffer[4096];
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    for (;;) {
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        const bool flushing = inLeft == 0;
        // Each call sees a bounded window of the input, so a text full of bad sequences (one
        // call each) costs time in proportion to its length, also where a checker looks at the
        // whole input range of every call.
        const std::size_t window = std::min(inLeft, kInputWindow);
        std::size_t windowLeft = window;
        const auto rc = flushing ? iconv(cd.get(), nullptr, nullptr, &out, &outLeft)
                                 : iconv(cd.get(), &in, &windowLeft, &out, &outLeft);
        const int error = rc == static_cast<std::size_t>(-1) ? errno : 0;
        inLeft -= window - windowLeft;
        result.append(buffer, static_cast<std::size_t>(out - buffer));
        if (error == E2BIG)
            continue;
        if (error == EINVAL && windowLeft < inLeft)
            continue;  // a sequence cut by the window's end: the next window starts with it
        if (error == EILSEQ || error == EINVAL) {
            if (!skip)
                return std::nullopt;
            result.append(replacement);
            const auto n = std::min(inLeft, std::max<std::size_t>(1, skip({in, inLeft})));
            in += n;
            inLeft -= n;
            continue;
        }
        if (error != 0)
            return std::nullopt;
        if (flushing)
            return result;
    }
}

std::size_t SkipUtf8(std::string_view rest) {
    return NextUtf8Step(rest).length;
}
std::size_t SkipOneByte(std::string_view) {
    return 1;
}

}  // namespace

std::optional<std::string> ConvertCharset(std::string_view bytes, const char* from,
                                          const char* to) {
    return Convert(bytes, from, to, {}, nullptr);
}

std::string Utf8ToGb18030(std::string_view utf8) {
    return Convert(utf8, "UTF-8", "GB18030", "?", SkipUtf8).value_or(std::string{});
}

std::string Gb18030ToUtf8(std::string_view gb) {
    return Convert(gb, "GB18030", "UTF-8", kReplacementChar, SkipOneByte).value_or(std::string{});
}

std::optional<std::string> ConvertToUtf8Lossy(std::string_view bytes, const char* from) {
    auto text = Convert(bytes, from, "UTF-8", kReplacementChar, SkipOneByte);
    // iconv writes code points beyond U+10FFFF or surrogates from some charsets (UCS-4, wchar_t)
    // as UTF-8-like bytes; those become U+FFFD too.
    if (text && !IsValidUtf8(*text))
        text = RepairUtf8(*text);
    return text;
}

}  // namespace jdrank::platform
