/*
 * Sets the named wait cursor on every top-level window that has a GDK window while a BusyCursor
 * lives. The destructor sets a null cursor on them, which gives each window its parent's cursor
 * again.
 */
#include <gtk/gtk.h>

#include "toolkit/cursor.h"

namespace tk {

namespace {

void SetOnEveryWindow(GdkCursor* cursor) {
  GList* windows = gtk_window_list_toplevels();
  for (GList* at = windows; at != nullptr; at = at->next) {
    if (GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(at->data))) {
      gdk_window_set_cursor(surface, cursor);
    }
  }
  g_list_free(windows);
  gdk_display_flush(gdk_display_get_default());
}

}  // namespace

BusyCursor::BusyCursor() {
  GdkCursor* wait = gdk_cursor_new_from_name(gdk_display_get_default(), "wait");
  SetOnEveryWindow(wait);
  if (wait != nullptr) g_object_unref(wait);
}

BusyCursor::~BusyCursor() {
  SetOnEveryWindow(nullptr);
}

}  // namespace tk
