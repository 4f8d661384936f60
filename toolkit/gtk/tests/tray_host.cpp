/*
 * Runs an XEmbed system tray as a child process for one test and finds where this process's tray
 * icon shows. The constructor spawns the tray and pumps the main loop until the screen's tray
 * selection has an owner; the destructor ends and reaps the child and then settles, so its windows
 * are gone before the next test. ShownTrayIcon does not depend on a TrayHost: it looks through
 * this process's own top-level GTK windows.
 */
#include "toolkit/gtk/tests/tray_host.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtkx.h>
#include <signal.h>
#include <sys/wait.h>

#include <string>

namespace tk::gtk::test_support {

namespace {

bool TraySelectionOwned() {
  GdkDisplay* display = gdk_display_get_default();
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  // The selection is named after the screen number: on screen 0 it is _NET_SYSTEM_TRAY_S0. An
  // owner other than None means that a tray manages that screen.
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(xdisplay));
  const Atom selection = gdk_x11_get_xatom_by_name_for_display(display, name.c_str());
  return XGetSelectionOwner(xdisplay, selection) != None;
}

}  // namespace

TrayHost::TrayHost() {
  gchar* argv[] = {const_cast<gchar*>("trayer"),  const_cast<gchar*>("--edge"),
                   const_cast<gchar*>("top"),     const_cast<gchar*>("--align"),
                   const_cast<gchar*>("left"),    const_cast<gchar*>("--widthtype"),
                   const_cast<gchar*>("request"), const_cast<gchar*>("--height"),
                   const_cast<gchar*>("24"),      const_cast<gchar*>("--SetPartialStrut"),
                   const_cast<gchar*>("false"),   const_cast<gchar*>("--expand"),
                   const_cast<gchar*>("false"),   nullptr};
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDOUT_TO_DEV_NULL);
  // When the spawn fails, pid_ stays 0 and ready_ false, and the destructor does nothing.
  if (g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid_, nullptr) == FALSE) {
    pid_ = 0;
    return;
  }
  // ready_ is true only when a tray took the selection within kHostStartMs (30000 ms).
  ready_ = PumpUntil(&TraySelectionOwned, kHostStartMs);
}

TrayHost::~TrayHost() {
  if (pid_ == 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  g_spawn_close_pid(pid_);
  // The tray's windows are gone from the server before the next test looks.
  Settle();
}

std::optional<ScreenRect> ShownTrayIcon() {
  std::optional<ScreenRect> shown;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (!GTK_IS_PLUG(window) || gtk_widget_get_mapped(window) == FALSE) continue;
    if (gtk_plug_get_embedded(GTK_PLUG(window)) == FALSE) continue;
    const ScreenRect r = ServerRectOf(window);
    // Plugs of 1 pixel or less in either direction are skipped; when several plugs qualify, the
    // last one in GTK's list is the one returned.
    if (r.width > 1 && r.height > 1) shown = r;
  }
  g_list_free(windows);
  return shown;
}

}  // namespace tk::gtk::test_support
