// Popup menus on GTK: a GtkMenu at a screen point, run until it closes, as
// the system's menu loop runs on Windows.
#include <gtk/gtk.h>

#include "toolkit/exception_boundary.h"
#include "toolkit/gtk/widget_text.h"
#include "toolkit/menus.h"

namespace tk {

namespace {

// State shared by Popup and both signal handlers through a pointer to this stack object; it stays
// valid because the menu and its handlers are destroyed before Popup returns.
struct MenuRun {
  GMainLoop* loop = nullptr;
  // Stays -1 when the menu closes with no item activated, so no Click follows.
  int chosen = -1;
};

}  // namespace

void TPopupMenu::Popup(int x, int y) {
  GtkWidget* menu = gtk_menu_new();
  // Sinks the floating reference so that this function owns the menu, which the destroy and unref
  // at the end release.
  g_object_ref_sink(menu);
  MenuRun run;
  for (size_t index = 0; index < items_.size(); ++index) {
    const TMenuItem* item = items_[index];
    // Hidden items are skipped, but each entry stores its index in items_, so hidden ones never
    // shift the index of the rest: with item 0 hidden, the entry for items_[1] still stores 1.
    if (!item->Visible) continue;
    std::wstring text = item->Caption;
    if (!item->ShortCut.empty()) text += L"    " + item->ShortCut;
    GtkWidget* entry = gtk_menu_item_new_with_label(gtk::Utf8(text).c_str());
    gtk_widget_set_sensitive(entry, item->Enabled ? TRUE : FALSE);
    g_object_set_data(G_OBJECT(entry), "tk.index", GINT_TO_POINTER(static_cast<int>(index)));
    g_signal_connect(entry, "activate", G_CALLBACK(+[](GtkMenuItem* chosen, gpointer data) {
                       static_cast<MenuRun*>(data)->chosen =
                           GPOINTER_TO_INT(g_object_get_data(G_OBJECT(chosen), "tk.index"));
                     }),
                     &run);
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
  }
  gtk_widget_show_all(menu);
  run.loop = g_main_loop_new(nullptr, FALSE);
  const gulong closed =
      g_signal_connect(menu, "deactivate", G_CALLBACK(+[](GtkMenuShell*, gpointer data) {
                         g_main_loop_quit(static_cast<MenuRun*>(data)->loop);
                       }),
                       &run);
  GdkWindow* root = gdk_get_default_root_window();
  const GdkRectangle at{x, y, 1, 1};
  gtk_menu_popup_at_rect(GTK_MENU(menu), root, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         nullptr);
  // The loop runs only if the menu actually came up, because only its deactivate signal ends the
  // loop.
  if (gtk_widget_get_visible(menu) != FALSE) g_main_loop_run(run.loop);
  // Disconnected before the loop is freed, so a deactivate sent while the menu is destroyed cannot
  // reach a freed loop.
  g_signal_handler_disconnect(menu, closed);
  g_main_loop_unref(run.loop);
  gtk_widget_destroy(menu);
  g_object_unref(menu);
  // The chosen item's handler runs after the menu has gone.
  if (run.chosen >= 0 && static_cast<size_t>(run.chosen) < items_.size()) {
    items_[static_cast<size_t>(run.chosen)]->Click();
  }
}

}  // namespace tk
