#pragma once
// A real notification area for the window tests: trayer, an XEmbed system
// tray, run on the test's display for as long as this lives. No window
// manager runs there, so trayer places itself at the top left corner.

#include <glib.h>

#include <optional>

#include "toolkit/gtk/tests/window_test_support.h"

namespace tk::gtk::test_support {

class TrayHost {
 public:
  // Starts trayer and waits, a few seconds at most, until it owns the
  // screen's system tray selection; Ready() tells whether it did.
  TrayHost();
  ~TrayHost();
  TrayHost(const TrayHost&) = delete;
  TrayHost& operator=(const TrayHost&) = delete;

  bool Ready() const { return ready_; }

 private:
  GPid pid_ = 0;
  bool ready_ = false;
};

// Where this process's icon shows in the tray: its embedded plug window, as
// the X server has it; nothing while no tray holds an icon of ours.
std::optional<ScreenRect> ShownTrayIcon();

}  // namespace tk::gtk::test_support
