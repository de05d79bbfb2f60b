#pragma once

#include <string>
#include <string_view>
#include <vector>

// Byte-string helpers shared by the web access code.
namespace jdrank::text {

// Position of `word` in `text` at or after `from`, ASCII letters compared without case when
// `ignoreCase`; npos when absent.
std::size_t Find(std::string_view text, std::string_view word, std::size_t from = 0,
                 bool ignoreCase = false);

// The parts of `text` between the separators; an empty text gives one empty part.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator);
std::string Join(const std::vector<std::string_view>& parts, std::string_view separator);

// Leading blanks skipped, an optional sign, decimal digits; 0 without digits, clamped to int.
int ParseInt(std::string_view text);

}  // namespace jdrank::text
