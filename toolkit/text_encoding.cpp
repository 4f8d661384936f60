/*
 * Converts wide text to UTF-8. Utf8FromWide reads each unit as unsigned and joins a high surrogate
 * with a following low one into a single code point. Every resulting value goes to Append, which
 * writes one to four bytes. A unit that is not part of such a pair is taken as the code point
 * itself.
 */
#include "toolkit/text_encoding.h"

#include <cstddef>
#include <type_traits>

namespace tk {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

void Append(std::string& out, char32_t c) {
  // Values past U+10FFFF and surrogates left unpaired are not scalar values, so each becomes
  // U+FFFD, three bytes.
  if (c > 0x10FFFF || IsHighSurrogate(c) || IsLowSurrogate(c)) c = kReplacement;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Utf8FromWide(std::wstring_view text) {
  std::string out;
  // One byte per unit fits ASCII exactly; longer encodings grow the string as they go.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The cast goes through the unsigned type first so that a negative signed wchar_t does not
    // sign-extend to a huge value.
    char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
    // A high surrogate at the end, or before anything but a low one, is left as it is for Append
    // to replace. The unit after it is then read again on its own.
    if (IsHighSurrogate(c) && i + 1 < text.size()) {
      const auto next =
          static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
      if (IsLowSurrogate(next)) {
        // For example, 0xD83C followed by 0xDFAE gives (0x3C << 10) = 0xF000, plus 0x3AE is
        // 0xF3AE, plus 0x10000 is 0x1F3AE.
        c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    Append(out, c);
  }
  return out;
}

}  // namespace tk
