#pragma once

#include <memory>
#include <string_view>

struct pcre2_real_code_8;

namespace jdrank::platform {

struct RegexOptions {
    bool caseless = true;
    bool multiline = true;  // "^" and "$" also match at line feeds
};

// A pattern compiled by PCRE2 for UTF-8 subjects, JIT-compiled when the machine allows it (the
// interpreter runs it otherwise). Dialect: Perl/ECMAScript-like, with JavaScript's \uhhhh and
// \xhh escapes; "." matches anything but a line feed; \s, \d and \w are ASCII classes; \C is
// refused (it could split a character). Immutable, so threads may match it at the same time.
class CompiledRegex {
  public:
    // nullptr when the pattern does not compile.
    static std::shared_ptr<const CompiledRegex> Compile(std::string_view pattern,
                                                        RegexOptions options = {});
    // The same, compiled once per process and shared: the parsers run the same few patterns on
    // every product, and compiling (JIT included) costs far more than matching a tile. The cache
    // holds up to a few hundred patterns and starts afresh when full.
    static std::shared_ptr<const CompiledRegex> CompileShared(std::string_view pattern,
                                                              RegexOptions options = {});
    ~CompiledRegex();
    CompiledRegex(const CompiledRegex&) = delete;
    CompiledRegex& operator=(const CompiledRegex&) = delete;

    int CaptureCount() const { return captureCount_; }
    bool UsesJit() const { return usesJit_; }
    const pcre2_real_code_8* Code() const { return code_; }

  private:
    explicit CompiledRegex(pcre2_real_code_8* code);

    pcre2_real_code_8* code_;
    int captureCount_ = 0;
    bool usesJit_ = false;
};

}  // namespace jdrank::platform
