// The tray icon where the desktop hosts StatusNotifierItems: Debian's
// standalone tray, with its watcher, on this test's own session bus. The
// icon goes to the watcher, not to an XEmbed tray, and the host's clicks
// reach the program as on any tray: a left click brings the window back, a
// right click shows the icon's menu, which this host draws itself from the
// item's dbusmenu, and its 打开 brings the window back too.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/game_form.h"
#include "game/tests/gtk_game_support.h"
#include "toolkit/gtk/tests/notifier_host.h"
#include "toolkit/gtk/tests/tray_host.h"
#include "toolkit/gtk/tests/xtest_input.h"

namespace {

namespace gt = tk::gtk::test_support;
using game::test_support::GameRect;

bool Mapped(tk::TForm* form) {
  return gtk_widget_get_mapped(form->Handle()) != FALSE;
}

// Whether the watcher holds an item of this process: its bus name carries
// the process number, as the protocol names items.
bool ListedIn(const gt::NotifierHost& host) {
  const std::string ours = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
  const std::vector<std::string> items = host.Items();
  return std::any_of(items.begin(), items.end(),
                     [&](const std::string& item) { return item.rfind(ours, 0) == 0; });
}

// The first icon of the host's bar, which runs from the screen's left.
void ClickFirstIcon(const gt::NotifierHost& host, unsigned button) {
  const gt::ScreenRect bar = *host.Bar();
  const int x = bar.x + bar.height / 2;
  const int y = bar.y + bar.height / 2;
  gt::MovePointerTo(x, y);
  gt::Settle();
  gt::ClickAt(x, y, button);
}

TEST(StatusNotifierTray, TheIconGoesToTheWatcherAndItsClicksReachTheProgram) {
  gt::NotifierHost host;
  ASSERT_TRUE(host.Ready()) << "gtk-sni-tray-standalone did not start";
  Form2->SetBounds(150, 130, 1000, 700);
  Form2->Show();
  gt::Settle();
  const gt::ScreenRect before = GameRect();

  Form2->N2Click(nullptr);  // the menu's 隐藏/显示
  ASSERT_TRUE(gt::PumpUntil([&] { return !Mapped(Form2) && ListedIn(host); }, 5000));
  // Not in an XEmbed tray as well: the desktop shows one icon.
  EXPECT_FALSE(gt::ShownTrayIcon().has_value());

  // A right click shows the menu; its second item, 打开, reopens the window.
  ClickFirstIcon(host, gt::kRightButton);
  // The host's menu takes the keyboard as it opens.
  ASSERT_TRUE(gt::PumpUntil([&] { return host.PopupShown(); }, 5000));
  gt::Settle();
  gt::TapKey(GDK_KEY_Down);
  gt::TapKey(GDK_KEY_Down);
  gt::TapKey(GDK_KEY_Return);
  EXPECT_TRUE(gt::PumpUntil([&] { return Mapped(Form2) && !ListedIn(host); }, 5000));

  // Hidden again, and a left click brings the window back where it was.
  Form2->N2Click(nullptr);
  ASSERT_TRUE(gt::PumpUntil([&] { return !Mapped(Form2) && ListedIn(host); }, 5000));
  ClickFirstIcon(host, gt::kLeftButton);
  EXPECT_TRUE(gt::PumpUntil([&] { return Mapped(Form2) && !ListedIn(host); }, 5000));
  gt::Settle();
  EXPECT_EQ(GameRect(), before) << gt::Describe(GameRect());
}

}  // namespace
