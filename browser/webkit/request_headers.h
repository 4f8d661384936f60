#pragma once
// A navigation's headers argument is text, "Name: value" lines separated by
// CRLF (the form the WebBrowser control takes); WebKit keeps a request's
// headers as libsoup's header list.

#include <libsoup/soup.h>

#include <string>

namespace browser {

// Appends every line of `text` that is a header to `headers`. A line with no
// colon, an empty name or a name that is no HTTP token is left out; the
// value loses the blanks around it.
void AppendHeaderText(const std::wstring& text, SoupMessageHeaders* headers);

// The headers as "Name: value\r\n" lines, in their order; empty without any.
std::wstring HeaderText(SoupMessageHeaders* headers);

}  // namespace browser
