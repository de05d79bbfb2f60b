// The regex object's search and replacement with a short pattern and replacement text over a
// short subject (bounded, so that the match limit keeps each run quick).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "platform/charset/charset.h"
#include "regex/regex_object.h"

// Each run takes four flags, then a pattern and a replacement of at most 64 bytes each, then a
// subject of at most 1024 bytes, in that order from the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jdrank::fuzz::Check;
    FuzzedDataProvider input(data, size);
    const bool caseSensitive = input.ConsumeBool();
    const bool multiline = input.ConsumeBool();
    const bool global = input.ConsumeBool();
    const bool quoteMarker = input.ConsumeBool();
    const std::string pattern = input.ConsumeRandomLengthString(64);
    const std::string replacement = input.ConsumeRandomLengthString(64);
    const std::string subject = input.ConsumeRandomLengthString(1024);

    jdrank::RegexObject regex;
    const bool complete =
        regex.Search(pattern, subject, caseSensitive, multiline, global, quoteMarker);
    // The result of this first Replace is dropped. It only exercises substitution after the
    // search, before the match and group texts are read.
    regex.Replace(replacement);
    // Matches and groups are numbered from 1, so both loops run up to and including their counts.
    for (int m = 1; m <= regex.MatchCount(); ++m) {
        long position = 0;
        regex.MatchText(m, &position);
        for (int g = 1; g <= regex.SubMatchCount(); ++g)
            regex.SubMatchText(m, g, &position);
    }
    // With "$&" each match is replaced by itself, so a complete search must give back the subject
    // unchanged. The check is made only when the subject is valid UTF-8.
    if (complete && jdrank::platform::IsValidUtf8(subject))
        Check(regex.Replace("$&") == subject, "Replace(\"$&\") changed the subject");
    // A search that reports itself complete must not also report hitting the match limit.
    Check(!(complete && regex.MatchLimitHit()), "complete search that hit the match limit");
    return 0;
}
