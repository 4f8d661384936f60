#pragma once
// The toolkit's wide text in and out of GTK's widgets, which speak UTF-8.

#include <gtk/gtk.h>

#include <string>

namespace tk::gtk {

std::string Utf8(const std::wstring& text);
std::wstring Wide(const char* utf8);

// The caption of a window, button or check box, or the text of an entry.
void SetWidgetText(GtkWidget* widget, const std::wstring& text);

}  // namespace tk::gtk
