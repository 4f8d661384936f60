/*
 * Test helpers that start a real StatusNotifierItem host as a child process and ask it, over the
 * session bus and the X server, what it holds and shows. The constructor calls Start, then pumps
 * the main loop until the watcher name is owned on the bus and a bar window of the child's process
 * is viewable, and Stops and retries once if not. Exited and Stop share pid_ and exited_ so that
 * the child is reaped exactly once: Exited reaps without blocking, and Stop signals and waits only
 * while it has not been reaped. Items asks the watcher's properties over the bus, while Bar and
 * PopupShown read the X window tree filtered by _NET_WM_PID.
 */
#include "toolkit/gtk/tests/notifier_host.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <vector>

namespace tk::gtk::test_support {

namespace {

constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";

// Makes one blocking call on the session bus, waiting at most 2000 ms, with the reply checked
// against the type string `reply`; the caller owns and unrefs the reply, and gets nullptr when
// there is no bus or the call fails.
GVariant* CallBus(const char* name, const char* path, const char* interface, const char* method,
                  GVariant* parameters, const char* reply) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return nullptr;
  GVariant* answer = g_dbus_connection_call_sync(bus, name, path, interface, method, parameters,
                                                 G_VARIANT_TYPE(reply), G_DBUS_CALL_FLAGS_NONE,
                                                 2000, nullptr, nullptr);
  g_object_unref(bus);
  return answer;
}

// Asks the bus daemon whether any connection owns the watcher's name; a failed call counts as not
// owned.
bool WatcherOnBus() {
  GVariant* answer =
      CallBus("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
              "NameHasOwner", g_variant_new("(s)", kWatcher), "(b)");
  gboolean owned = FALSE;
  if (answer != nullptr) {
    g_variant_get(answer, "(b)", &owned);
    g_variant_unref(answer);
  }
  return owned != FALSE;
}

// The process that made an X window, as its _NET_WM_PID says.
long PidOf(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The property is read as one 32-bit CARDINAL; a window without it, or with a value of another
  // shape, gives 0, which matches no child's pid.
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (count == 1 && format == 32) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

}  // namespace

NotifierHost::NotifierHost() {
  // Once, in a clean CI run, the tray's watcher never reached the bus: a
  // second start is tried, and what the tray writes stays in the test's log.
  for (int attempt = 1; attempt <= 2 && !ready_; ++attempt) {
    if (!Start()) return;
    // Each wait gets half of kHostStartMs (15000 of 30000 ms). The first also ends when the tray
    // exits; the second, for the bar, runs only if the watcher came and the tray still runs.
    ready_ = PumpUntil([this] { return WatcherOnBus() || Exited(); }, kHostStartMs / 2) &&
             !Exited() && PumpUntil([this] { return Bar().has_value(); }, kHostStartMs / 2);
    if (!ready_) {
      g_printerr("notifier host, start %d of 2: %s\n", attempt,
                 Exited() ? "the tray ended" : "no watcher or bar in time");
      // Stop clears pid_, so the next Start, or the destructor, begins from no child.
      Stop();
    }
  }
}

bool NotifierHost::Start() {
  gchar* argv[] = {const_cast<gchar*>("gtk-sni-tray-standalone"),
                   const_cast<gchar*>("--watcher"),
                   const_cast<gchar*>("--top"),
                   const_cast<gchar*>("--beginning"),
                   const_cast<gchar*>("--size"),
                   const_cast<gchar*>("30"),
                   const_cast<gchar*>("--no-strut"),
                   nullptr};
  // Without G_SPAWN_DO_NOT_REAP_CHILD GLib could reap the child itself, and the waitpid calls in
  // Exited and Stop would have nothing to collect. Only stdout is discarded: stderr goes to the
  // test's log.
  const auto flags = static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                              G_SPAWN_STDOUT_TO_DEV_NULL);
  if (g_spawn_async(nullptr, argv, nullptr, flags, nullptr, nullptr, &pid_, nullptr) == FALSE) {
    pid_ = 0;
    return false;
  }
  exited_ = false;
  return true;
}

bool NotifierHost::Exited() {
  // The result is cached because waitpid on a child already reaped no longer returns its pid.
  if (!exited_ && waitpid(pid_, nullptr, WNOHANG) == pid_) exited_ = true;
  return exited_;
}

void NotifierHost::Stop() {
  if (pid_ == 0) return;
  // A child already reaped by Exited gets no signal and no second wait; only its GPid is closed.
  if (!exited_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  g_spawn_close_pid(pid_);
  pid_ = 0;
}

NotifierHost::~NotifierHost() {
  if (pid_ == 0) return;
  Stop();
  // Waits until the tray's windows are gone from the server, so the next test does not see them.
  Settle();
}

std::vector<std::string> NotifierHost::Items() const {
  std::vector<std::string> items;
  GVariant* answer =
      CallBus(kWatcher, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties", "Get",
              g_variant_new("(ss)", kWatcher, "RegisteredStatusNotifierItems"), "(v)");
  if (answer == nullptr) return items;
  GVariant* value = nullptr;
  g_variant_get(answer, "(v)", &value);
  GVariantIter iter;
  g_variant_iter_init(&iter, value);
  const gchar* item = nullptr;
  while (g_variant_iter_next(&iter, "&s", &item)) items.emplace_back(item);
  g_variant_unref(value);
  g_variant_unref(answer);
  return items;
}

namespace {

// The host's viewable top-level windows, bottom to top, with their
// attributes.
std::vector<XWindowAttributes> HostWindows(GPid pid) {
  // XQueryTree lists the root's children in stacking order, bottom first, so later entries are
  // higher on screen.
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<XWindowAttributes> windows;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return windows;
  }
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0) continue;
    if (attributes.map_state != IsViewable || PidOf(display, children[i]) != pid) continue;
    windows.push_back(attributes);
  }
  if (children != nullptr) XFree(children);
  return windows;
}

}  // namespace

std::optional<ScreenRect> NotifierHost::Bar() const {
  std::optional<ScreenRect> bar;
  for (const XWindowAttributes& window : HostWindows(pid_)) {
    // Windows come bottom to top, so the last one kept, the topmost, is the bar.
    if (window.override_redirect != False) continue;  // a popup, not the bar
    bar = ScreenRect{window.x, window.y, window.width, window.height};
  }
  return bar;
}

bool NotifierHost::PopupShown() const {
  const std::vector<XWindowAttributes> windows = HostWindows(pid_);
  // Any viewable override-redirect window of the tray's process counts, whatever its size.
  return std::any_of(windows.begin(), windows.end(), [](const XWindowAttributes& window) {
    return window.override_redirect != False;
  });
}

}  // namespace tk::gtk::test_support
