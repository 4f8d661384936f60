// The narrow code page of this platform is UTF-8.

#include <string>
#include <string_view>

#include "browser/narrow_text.h"
#include "browser/webkit/glib_text.h"
#include "toolkit/text_encoding.h"

namespace browser {

std::string ToNarrow(std::wstring_view text) {
  return tk::Utf8FromWide(text);
}

std::wstring FromNarrow(std::string_view text) {
  // A decoded %00 puts a NUL inside a URL: each piece between them is read
  // on its own, so nothing after one is lost.
  std::wstring wide;
  for (;;) {
    const std::size_t end = text.find('\0');
    wide += WideFromGLibText(std::string(text.substr(0, end)).c_str());
    if (end == std::string_view::npos) return wide;
    wide += L'\0';
    text.remove_prefix(end + 1);
  }
}

}  // namespace browser
