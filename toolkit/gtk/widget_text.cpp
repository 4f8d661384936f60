/*
 * Converts text between the toolkit's wide strings and GTK's UTF-8, and sets text on a widget by
 * checking its GTK type.
 */
#include "toolkit/gtk/widget_text.h"

#include "toolkit/text_encoding.h"

namespace tk::gtk {

std::string Utf8(const std::wstring& text) {
  return Utf8FromWide(text);
}

std::wstring Wide(const char* utf8) {
  if (utf8 == nullptr) return {};
  // Invalid bytes become U+FFFD rather than failing the caller.
  gchar* valid = g_utf8_make_valid(utf8, -1);
  glong count = 0;
  gunichar* chars = g_utf8_to_ucs4_fast(valid, -1, &count);
  // Each code point becomes one wchar_t.
  std::wstring text(chars, chars + count);
  g_free(chars);
  g_free(valid);
  return text;
}

void SetWidgetText(GtkWidget* widget, const std::wstring& text) {
  const std::string utf8 = Utf8(text);
  // The window check comes first; GtkCheckButton is a kind of GtkButton, so it takes the button
  // branch. Any other widget is left as it is.
  if (GTK_IS_WINDOW(widget)) {
    gtk_window_set_title(GTK_WINDOW(widget), utf8.c_str());
  } else if (GTK_IS_ENTRY(widget)) {
    gtk_entry_set_text(GTK_ENTRY(widget), utf8.c_str());
  } else if (GTK_IS_BUTTON(widget)) {
    gtk_button_set_label(GTK_BUTTON(widget), utf8.c_str());
  }
}

}  // namespace tk::gtk
