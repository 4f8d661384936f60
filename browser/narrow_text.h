#pragma once
// Text through the system's narrow code page, the one pages and launch links
// are read in: the ANSI code page on Windows, UTF-8 elsewhere.

#include <string>
#include <string_view>

namespace browser {

// A character the code page cannot represent becomes the code page's
// default character, never a best-fit look-alike.
std::string ToNarrow(std::wstring_view text);
std::wstring FromNarrow(std::string_view text);

}  // namespace browser
