#pragma once
// The tray icon as a StatusNotifierItem on the session bus, for desktops
// whose notification area hosts such items (KDE, and GNOME or others with a
// StatusNotifierWatcher); the XEmbed tray serves the rest.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <functional>
#include <string>
#include <vector>

namespace tk::gtk {

class StatusNotifierItem {
 public:
  struct Handlers {
    // A click (the host's Activate).
    std::function<void()> activate;
    // A request for the item's menu at a screen point (ContextMenu), from
    // hosts that ask the item to show its own.
    std::function<void(int, int)> contextMenu;
    // The same menu for hosts that draw it themselves from the item's
    // dbusmenu: its items' texts, and the one chosen, by its place.
    std::vector<std::string> menuItems;
    std::function<void(std::size_t)> menuItemChosen;
  };

  // Whether a StatusNotifierWatcher is on the session bus. Never starts a
  // bus: without one already running, there is no such desktop.
  static bool WatcherPresent();

  // Puts the item on the bus and registers it with the watcher; throws
  // Exception when the bus or the watcher refuses. `icon` may be null.
  StatusNotifierItem(const std::string& title, GdkPixbuf* icon, Handlers handlers);
  ~StatusNotifierItem();
  StatusNotifierItem(const StatusNotifierItem&) = delete;
  StatusNotifierItem& operator=(const StatusNotifierItem&) = delete;

  // The item's name on the bus, as the watcher lists it.
  const std::string& BusName() const { return busName_; }

 private:
  static void OnMethodCall(GDBusConnection* connection, const gchar* sender,
                           const gchar* objectPath, const gchar* interfaceName,
                           const gchar* methodName, GVariant* parameters,
                           GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* OnGetProperty(GDBusConnection* connection, const gchar* sender,
                                 const gchar* objectPath, const gchar* interfaceName,
                                 const gchar* propertyName, GError** error, gpointer self);
  GVariant* IconPixmap() const;
  void ExportMenu();

  GDBusConnection* connection_ = nullptr;
  guint registration_ = 0;
  std::string busName_;
  std::string title_;
  GdkPixbuf* icon_ = nullptr;
  Handlers handlers_;
  // The dbusmenu server (a GObject), null while the item has no menu.
  GObject* menu_ = nullptr;
};

}  // namespace tk::gtk
