/*
 * Turns a navigation's header text into libsoup headers, and turns such headers back into text.
 * AppendHeaderText converts the text to UTF-8, splits it at line feeds, drops any trailing
 * carriage return and hands each line to AppendHeaderLine. AppendHeaderLine appends the line only
 * when it forms a valid header. HeaderText joins a header list back into CRLF-ended lines.
 */
#include "browser/webkit/request_headers.h"

#include <algorithm>
#include <string_view>

#include "browser/webkit/glib_text.h"
#include "toolkit/text_encoding.h"

namespace browser {

namespace {

bool IsTokenCharacter(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  // These are the punctuation characters an HTTP token may hold besides letters and digits.
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  // Text made only of blanks becomes empty, so an all-blank name is refused.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

void AppendHeaderLine(std::string_view line, SoupMessageHeaders* headers) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string name(TrimBlanks(line.substr(0, colon)));
  // Example: "X-Qv Spaced: v" is dropped here, because the space inside its name is no token
  // character.
  if (name.empty() || !std::all_of(name.begin(), name.end(), IsTokenCharacter)) return;
  const std::string value(TrimBlanks(line.substr(colon + 1)));
  // libsoup refuses a value with a control character in it, and says so loudly.
  if (std::any_of(value.begin(), value.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; })) {
    return;
  }
  soup_message_headers_append(headers, name.c_str(), value.c_str());
}

}  // namespace

void AppendHeaderText(const std::wstring& text, SoupMessageHeaders* headers) {
  const std::string utf8 = tk::Utf8FromWide(text);
  std::string_view rest(utf8);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // CRLF and bare LF endings both work. For example, "a: 1\r\nb: 2" gives the lines "a: 1" and
    // "b: 2".
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    AppendHeaderLine(line, headers);
    // The last line needs no ending break. A text that ends in a break leaves rest empty, so the
    // loop stops without handing on an empty line.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
}

std::wstring HeaderText(SoupMessageHeaders* headers) {
  std::string text;
  soup_message_headers_foreach(
      headers,
      [](const char* name, const char* value, gpointer lines) {
        static_cast<std::string*>(lines)->append(name).append(": ").append(value).append("\r\n");
      },
      &text);
  // Header values may hold bytes that are not UTF-8, and WideFromGLibText replaces those rather
  // than failing.
  return WideFromGLibText(text.c_str());
}

}  // namespace browser
