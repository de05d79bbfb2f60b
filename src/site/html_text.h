#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// HTML character references in a UTF-8 text decoded: the named ones shop names use (&amp;
// &lt; &gt; &quot; &apos; &nbsp; as a plain space) and numeric ones (&#20140; &#x4EAC;).
// A numeric reference to a control character, a surrogate or beyond U+10FFFF gives U+FFFD;
// anything else that is not a known reference stays as written.
std::string DecodeHtmlEntities(std::string_view text);

// A name as a page writes it, for the lists: references decoded, surrounding blanks (space, tab,
// CR, LF, U+3000) trimmed.
std::string CleanHtmlName(std::string_view text);

}  // namespace jdrank
