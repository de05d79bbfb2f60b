/*
 * Compiles patterns with PCRE2 for UTF-8 text and wraps the code in an immutable, shared
 * CompiledRegex that frees it when destroyed. Compile fixes line feed as the only newline and
 * passes the options as flags; CompileShared puts a mutex-guarded cache keyed by options and
 * pattern in front of it. The constructor records the capture count and tries JIT compilation.
 */
#include "platform/regex/compiled_regex.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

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

std::shared_ptr<const CompiledRegex> CompiledRegex::CompileShared(std::string_view pattern,
                                                                  RegexOptions options) {
    constexpr std::size_t kMaxPatterns = 256;
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const CompiledRegex>> compiled;
    // Two option letters prefix the pattern, e.g. caseless, not multiline and "a+" give "i-a+", so
    // one pattern under different options is cached apart.
    std::string key{options.caseless ? 'i' : '-', options.multiline ? 'm' : '-'};
    key += pattern;
    {
        std::lock_guard lock(mutex);
        if (const auto found = compiled.find(key); found != compiled.end())
            return found->second;
    }
    // Compiled outside the lock, so lookups are not held up; if two threads compile the same
    // pattern, emplace keeps the first stored copy.
    std::shared_ptr<const CompiledRegex> regex = Compile(pattern, options);
    // Patterns that fail are not cached, so each call compiles them again.
    if (!regex)
        return nullptr;
    std::lock_guard lock(mutex);
    if (compiled.size() >= kMaxPatterns)
        compiled.clear();
    compiled.emplace(std::move(key), regex);
    return regex;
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
