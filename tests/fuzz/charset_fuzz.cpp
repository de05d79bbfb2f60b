// The charset layer: every conversion to UTF-8 gives valid UTF-8, repairing is idempotent and
// leaves valid text alone, the sniffer copes with any page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/charset/charset.h"

namespace {

// The charsets pages declare, and some wide ones iconv knows that pages do not use.
constexpr const char* kCharsets[] = {
    "GB18030", "BIG5-HKSCS", "CP932",    "EUC-JP",       "ISO-2022-JP", "CP949",
    "KOI8-R",  "UTF-16LE",   "UTF-16BE", "WINDOWS-1252", "ISO-8859-7",  "UCS-4",
    "UCS-4LE", "UTF-32",     "WCHAR_T",  "UTF-7",        "UCS-2"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jdrank::fuzz::Check;
    namespace p = jdrank::platform;
    FuzzedDataProvider input(data, size);
    const char* charset = input.PickValueInArray(kCharsets);
    const std::string contentType = input.ConsumeRandomLengthString(64);
    const std::string bytes = input.ConsumeRemainingBytesAsString();

    if (const auto text = p::ConvertToUtf8Lossy(bytes, charset))
        Check(p::IsValidUtf8(*text), "ConvertToUtf8Lossy: not UTF-8");
    Check(p::IsValidUtf8(p::Gb18030ToUtf8(bytes)), "Gb18030ToUtf8: not UTF-8");
    const std::string repaired = p::RepairUtf8(bytes);
    Check(p::IsValidUtf8(repaired), "RepairUtf8: not UTF-8");
    if (!repaired.starts_with("\xEF\xBB\xBF"))
        Check(p::RepairUtf8(repaired) == repaired, "RepairUtf8: changed valid text");
    Check(p::IsValidUtf8(p::Gb18030ToUtf8(p::Utf8ToGb18030(bytes))), "GB18030 round trip");
    p::SniffCharset(bytes, contentType);
    return 0;
}
