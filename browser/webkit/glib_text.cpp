/*
 * Converts UTF-8 text from GLib into wide text by way of UCS-4 code points.
 */
#include "browser/webkit/glib_text.h"

#include <glib.h>

#include <memory>

namespace browser {

// Each UCS-4 code point is copied straight into one wchar_t.
static_assert(sizeof(wchar_t) == sizeof(gunichar), "a wide character holds one code point here");

std::wstring WideFromGLibText(const char* text) {
  if (text == nullptr) return {};
  // Invalid bytes are replaced first, because g_utf8_to_ucs4_fast expects valid UTF-8.
  const std::unique_ptr<gchar, decltype(&g_free)> valid(g_utf8_make_valid(text, -1), &g_free);
  glong length = 0;
  const std::unique_ptr<gunichar, decltype(&g_free)> codePoints(
      g_utf8_to_ucs4_fast(valid.get(), -1, &length), &g_free);
  return {codePoints.get(), codePoints.get() + length};
}

}  // namespace browser
