#pragma once
// Text from GLib and WebKit, which is UTF-8, as the toolkit's wide text.

#include <string>

namespace browser {

// Bytes that are not UTF-8 become U+FFFD, so that a page's text can never
// make a caller fail; null is empty text.
std::wstring WideFromGLibText(const char* text);

}  // namespace browser
