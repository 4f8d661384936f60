#pragma once
// The toolkit's wide strings as UTF-8, for platforms whose own text is UTF-8
// (GTK). A wide string is UTF-16 where wchar_t has 16 bits (Windows) and
// UTF-32 where it has 32 (Linux); both are read here.

#include <string>
#include <string_view>

namespace tk {

// Unpaired surrogates and values beyond U+10FFFF become U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

}  // namespace tk
