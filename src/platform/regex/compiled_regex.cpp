#include "platform/regex/compiled_regex.h"

#include <cstdint>

#include "platform/regex/pcre2_8bit.h"

namespace jdrank::platform {
namespace {

struct CompileContextDeleter {
    void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};

uint32_t CompileFlags(RegexOptions options) {
    uint32_t flags = PCRE2_UTF | PCRE2_NEVER_BACKSLASH_C | PCRE2_ALT_BSUX;
    if (options.caseless) {
        flags |= PCRE2_CASELESS;
    }
    if (options.multiline) {
        flags |= PCRE2_MULTILINE;
    }
    return flags;
}

}  // namespace

std::shared_ptr<const CompiledRegex> CompiledRegex::Compile(std::string_view pattern,
                                                            RegexOptions options) {
    std::unique_ptr<pcre2_compile_context, CompileContextDeleter> context(
        pcre2_compile_context_create(nullptr));
    if (!context) {
        return nullptr;
    }
    // Only a line feed ends a line, so "." matches everything else, a carriage return included.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code =
        pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                      CompileFlags(options), &errorCode, &errorOffset, context.get());
    if (code == nullptr) {
        return nullptr;
    }
    return std::shared_ptr<const CompiledRegex>(new CompiledRegex(code));
}

CompiledRegex::CompiledRegex(pcre2_code* code) : code_(code) {
    uint32_t captures = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
    captureCount_ = static_cast<int>(captures);
    // Without JIT (no support, no executable memory) pcre2_match interprets the pattern.
    usesJit_ = pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE) == 0;
}

CompiledRegex::~CompiledRegex() {
    pcre2_code_free(code_);
}

}  // namespace jdrank::platform
