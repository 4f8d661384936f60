#pragma once
// A real StatusNotifierItem host for the window tests: Debian's standalone
// tray (gtk-sni-tray-standalone), with the watcher it brings, on the test's
// session bus, as a bar along the screen's top left.

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <vector>

#include "toolkit/gtk/tests/window_test_support.h"

namespace tk::gtk::test_support {

class NotifierHost {
 public:
  // Starts the tray and waits until its watcher is on the bus and its bar
  // shows, starting it once more if it does not come; Ready() tells whether
  // it came.
  NotifierHost();
  ~NotifierHost();
  NotifierHost(const NotifierHost&) = delete;
  NotifierHost& operator=(const NotifierHost&) = delete;

  bool Ready() const { return ready_; }
  // The items the watcher holds, by their bus names (and paths, as hosts
  // write them).
  std::vector<std::string> Items() const;
  // The bar's window on the screen, once it shows.
  std::optional<ScreenRect> Bar() const;
  // Whether the host shows a popup of its own, such as an item's menu: a
  // window of its process that the window manager is told to leave alone.
  bool PopupShown() const;

 private:
  // Starts the tray; false when it cannot be run at all.
  bool Start();
  // Whether the tray has ended; reaps it when it has.
  bool Exited();
  // Ends the tray, if it still runs, and forgets it.
  void Stop();

  GPid pid_ = 0;
  bool exited_ = false;
  bool ready_ = false;
};

}  // namespace tk::gtk::test_support
