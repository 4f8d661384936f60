/*
 * Publishes a tray icon as a StatusNotifierItem over D-Bus. The constructor connects to the
 * session bus, registers the item's object, exports an optional dbusmenu, takes a per-process
 * unique name and registers that name with the watcher, and undoes its steps if any of them
 * throws. Hosts then read properties through OnGetProperty, which builds the icon pixmap afresh on
 * every read, and call methods through OnMethodCall, which forwards Activate and ContextMenu to
 * the handlers given at construction. The destructor unregisters the object and releases the name.
 * WatcherPresent is the check to make before constructing, because it never starts a bus.
 */
#include "toolkit/gtk/status_notifier_item.h"

#include <unistd.h>

#include <libdbusmenu-glib/server.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "toolkit/exception.h"
#include "toolkit/layout_parser.h"

namespace tk::gtk {

namespace {

constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/StatusNotifierItem/Menu";
// Each blocking call waits at most this long, so a silent bus or watcher stalls the caller for two
// seconds per call rather than indefinitely.
constexpr int kCallTimeoutMs = 2000;

// The item's interface as hosts read it. Hosts that draw menus themselves
// read the dbusmenu at Menu; others ask the item through ContextMenu.
constexpr char kItemInterface[] = R"xml(
<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/></method>
    <method name="Activate"><arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i" direction="in"/>
      <arg name="y" type="i" direction="in"/></method>
    <method name="Scroll"><arg name="delta" type="i" direction="in"/>
      <arg name="orientation" type="s" direction="in"/></method>
    <signal name="NewTitle"/>
    <signal name="NewIcon"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
</node>)xml";

// A bus that is running already: its address in the environment, or the
// user's bus socket. GIO would otherwise launch one through X11.
bool SessionBusRunning() {
  // The address being set is taken as proof of a running bus; it is not checked.
  if (std::getenv("DBUS_SESSION_BUS_ADDRESS") != nullptr) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code error;
  // The error_code overload makes an unreadable runtime directory count as no bus instead of
  // throwing.
  return runtime != nullptr &&
         std::filesystem::exists(std::filesystem::path(runtime) / "bus", error);
}

// Blocks with no cancellable; it returns null and sets `error` on failure, and when `reply` is
// given, a reply of another type is also a failure.
GVariant* CallSync(GDBusConnection* connection, const char* name, const char* path,
                   const char* interface, const char* method, GVariant* parameters,
                   const GVariantType* reply, GError** error) {
  return g_dbus_connection_call_sync(connection, name, path, interface, method, parameters, reply,
                                     G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, error);
}

// Takes ownership of `error` and frees it, and always throws, so callers never touch `error`
// again.
[[noreturn]] void Fail(const char* what, GError* error) {
  std::wstring text = L"Cannot put the tray icon on the session bus: ";
  text += WideFromUtf8(what);
  if (error != nullptr) {
    text += L": " + WideFromUtf8(error->message);
    g_error_free(error);
  }
  throw Exception(text);
}

}  // namespace

bool StatusNotifierItem::WatcherPresent() {
  if (!SessionBusRunning()) return false;
  // Errors are discarded here: any failure only means there is no watcher to use.
  GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (connection == nullptr) return false;
  GVariant* reply =
      CallSync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
               "NameHasOwner", g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"), nullptr);
  // Stays FALSE when NameHasOwner fails or times out, so a silent bus reads as no watcher.
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(connection);
  return owned != FALSE;
}

StatusNotifierItem::StatusNotifierItem(const std::string& title, GdkPixbuf* icon, Handlers handlers)
    : title_(title), icon_(icon), handlers_(std::move(handlers)) {
  // The item keeps its own reference to the icon, released in the destructor or on a failed
  // construction.
  if (icon_ != nullptr) g_object_ref(icon_);
  GError* error = nullptr;
  connection_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (connection_ == nullptr) {
    // This failure comes before the try block, so the icon reference is released by hand.
    if (icon_ != nullptr) g_object_unref(icon_);
    Fail("no session bus", error);
  }
  try {
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kItemInterface, &error);
    if (node == nullptr) Fail("the interface", error);
    // The setter slot is null, so every property is read-only to hosts.
    static const GDBusInterfaceVTable kVTable{&OnMethodCall, &OnGetProperty, nullptr, {}};
    // interfaces[0] is the single interface in kItemInterface; `this` comes back to the static
    // callbacks as `self`.
    registration_ = g_dbus_connection_register_object(connection_, kItemPath, node->interfaces[0],
                                                      &kVTable, this, nullptr, &error);
    g_dbus_node_info_unref(node);
    if (registration_ == 0) Fail("the item's object", error);
    // One name per item, as the protocol asks: the process and a count.
    static std::atomic<int> serial{0};
    busName_ =
        "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    GVariant* reply = CallSync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "RequestName",
                               g_variant_new("(su)", busName_.c_str(), 4u /* do not queue */),
                               G_VARIANT_TYPE("(u)"), &error);
    if (reply == nullptr) Fail("its name", error);
    // The menu is exported before the name's answer is checked; if that check fails, the catch
    // block releases menu_.
    ExportMenu();
    guint answer = 0;
    g_variant_get(reply, "(u)", &answer);
    g_variant_unref(reply);
    // Because the request asked not to queue, any answer other than primary owner means the name
    // is unavailable.
    if (answer != 1 /* primary owner */) Fail("its name is taken", nullptr);
    // No reply type is given, so any reply counts as acceptance; only a null reply is a refusal.
    reply = CallSync(connection_, kWatcherName, kWatcherPath, kWatcherName,
                     "RegisterStatusNotifierItem", g_variant_new("(s)", busName_.c_str()), nullptr,
                     &error);
    if (reply == nullptr) Fail("the watcher refused it", error);
    g_variant_unref(reply);
  } catch (...) {
    if (menu_ != nullptr) g_object_unref(menu_);
    if (registration_ != 0) g_dbus_connection_unregister_object(connection_, registration_);
    g_object_unref(connection_);
    if (icon_ != nullptr) g_object_unref(icon_);
    throw;
  }
}

// Drops the menu server first, then the object, then the name, which the watcher follows to drop
// the item.
StatusNotifierItem::~StatusNotifierItem() {
  if (menu_ != nullptr) g_object_unref(menu_);
  g_dbus_connection_unregister_object(connection_, registration_);
  // The watcher drops the item when its name goes.
  GVariant* reply =
      CallSync(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
               "ReleaseName", g_variant_new("(s)", busName_.c_str()), nullptr, nullptr);
  // A failed release is ignored, so the destructor never throws.
  if (reply != nullptr) g_variant_unref(reply);
  // Flushed so that messages still queued on the connection are sent before this reference is
  // dropped.
  g_dbus_connection_flush_sync(connection_, nullptr, nullptr);
  g_object_unref(connection_);
  if (icon_ != nullptr) g_object_unref(icon_);
}

void StatusNotifierItem::OnMethodCall(GDBusConnection* /*connection*/, const gchar* /*sender*/,
                                      const gchar* /*objectPath*/, const gchar* /*interfaceName*/,
                                      const gchar* methodName, GVariant* parameters,
                                      GDBusMethodInvocation* invocation, gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string method = methodName;
  // Answered first: the menu runs a loop of its own until it closes.
  g_dbus_method_invocation_return_value(invocation, nullptr);
  if (method == "Activate" && item->handlers_.activate) {
    item->handlers_.activate();
  } else if (method == "ContextMenu" && item->handlers_.contextMenu) {
    gint32 x = 0;
    gint32 y = 0;
    // The interface declares ContextMenu with two int32 arguments, so "(ii)" matches its
    // parameters.
    g_variant_get(parameters, "(ii)", &x, &y);
    item->handlers_.contextMenu(x, y);
  }
}

void StatusNotifierItem::ExportMenu() {
  // With no menu items, no server is made, menu_ stays null, and the Menu property answers
  // "/NO_DBUSMENU".
  if (handlers_.menuItems.empty()) return;
  DbusmenuMenuitem* root = dbusmenu_menuitem_new();
  for (std::size_t index = 0; index < handlers_.menuItems.size(); ++index) {
    DbusmenuMenuitem* item = dbusmenu_menuitem_new();
    dbusmenu_menuitem_property_set(item, DBUSMENU_MENUITEM_PROP_LABEL,
                                   handlers_.menuItems[index].c_str());
    // The position is stored on the item so one shared callback can report which item was chosen:
    // the third label reports 2.
    g_object_set_data(G_OBJECT(item), "tk.index", GSIZE_TO_POINTER(index));
    g_signal_connect(item, DBUSMENU_MENUITEM_SIGNAL_ITEM_ACTIVATED,
                     G_CALLBACK(+[](DbusmenuMenuitem* chosen, guint /*time*/, gpointer self) {
                       auto* owner = static_cast<StatusNotifierItem*>(self);
                       const auto at =
                           GPOINTER_TO_SIZE(g_object_get_data(G_OBJECT(chosen), "tk.index"));
                       // menuItemChosen is optional; without it, choosing an item does nothing.
                       if (owner->handlers_.menuItemChosen) owner->handlers_.menuItemChosen(at);
                     }),
                     this);
    dbusmenu_menuitem_child_append(root, item);
    g_object_unref(item);  // the parent holds it
  }
  DbusmenuServer* server = dbusmenu_server_new(kMenuPath);
  dbusmenu_server_set_root(server, root);
  g_object_unref(root);  // the server holds it
  // menu_ holds the only reference this class has to the server, released in the destructor or the
  // catch block.
  menu_ = G_OBJECT(server);
}

// Returns an empty array without an icon, or else one pixmap at the icon's own size.
GVariant* StatusNotifierItem::IconPixmap() const {
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  if (icon_ != nullptr) {
    // An alpha channel is added when missing, so every pixel is four bytes; either branch leaves
    // `rgba` holding a reference that is released after the loop.
    GdkPixbuf* rgba = gdk_pixbuf_get_has_alpha(icon_) != FALSE
                          ? GDK_PIXBUF(g_object_ref(icon_))
                          : gdk_pixbuf_add_alpha(icon_, FALSE, 0, 0, 0);
    const int width = gdk_pixbuf_get_width(rgba);
    const int height = gdk_pixbuf_get_height(rgba);
    // Rows can be padded past width * 4 bytes, so each row is addressed by the stride rather than
    // assumed packed.
    const int stride = gdk_pixbuf_get_rowstride(rgba);
    const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
    // ARGB, one byte each, in network order.
    GVariantBuilder bytes;
    g_variant_builder_init(&bytes, G_VARIANT_TYPE("ay"));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const guchar* p =
            pixels + static_cast<ptrdiff_t>(y) * stride + static_cast<ptrdiff_t>(x) * 4;
        // Reorders the pixbuf's R, G, B, A bytes to A, R, G, B: opaque red (255, 0, 0, 255) is
        // sent as 255, 255, 0, 0.
        g_variant_builder_add(&bytes, "y", p[3]);
        g_variant_builder_add(&bytes, "y", p[0]);
        g_variant_builder_add(&bytes, "y", p[1]);
        g_variant_builder_add(&bytes, "y", p[2]);
      }
    }
    g_variant_builder_add(&pixmaps, "(iiay)", width, height, &bytes);
    g_object_unref(rgba);
  }
  return g_variant_builder_end(&pixmaps);
}

GVariant* StatusNotifierItem::OnGetProperty(GDBusConnection* /*connection*/,
                                            const gchar* /*sender*/, const gchar* /*objectPath*/,
                                            const gchar* /*interfaceName*/,
                                            const gchar* propertyName, GError** error,
                                            gpointer self) {
  auto* item = static_cast<StatusNotifierItem*>(self);
  const std::string name = propertyName;
  // Status is always Active, WindowId 0 and IconName empty, so hosts draw the icon from
  // IconPixmap.
  if (name == "Category") return g_variant_new_string("ApplicationStatus");
  // The program name may be unset, in which case the Id is empty.
  if (name == "Id") return g_variant_new_string(g_get_prgname() != nullptr ? g_get_prgname() : "");
  if (name == "Title") return g_variant_new_string(item->title_.c_str());
  if (name == "Status") return g_variant_new_string("Active");
  if (name == "WindowId") return g_variant_new_int32(0);
  if (name == "IconName") return g_variant_new_string("");
  if (name == "IconPixmap") return item->IconPixmap();
  if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (name == "Menu") {
    // The object path is a fixed placeholder when there is no menu.
    return g_variant_new_object_path(item->menu_ != nullptr ? kMenuPath : "/NO_DBUSMENU");
  }
  if (name == "ToolTip") {
    // The tooltip has no icon name, no pixmaps and no body; its title is the item's title.
    return g_variant_new("(s@a(iiay)ss)", "",
                         g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0),
                         item->title_.c_str(), "");
  }
  // Any other name is reported to the host as an unknown property.
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", propertyName);
  return nullptr;
}

}  // namespace tk::gtk
