#pragma once
// What the game window's Linux tests share: its real rectangle, its size in
// the requirement's terms, drags and presses as a hand gives them, clicks on
// a picture button without running its action, and a look at a popup menu
// from inside its own loop.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/MyImage.h"
#include "game/game_form.h"
#include "toolkit/gtk/tests/window_test_support.h"
#include "toolkit/gtk/tests/xtest_input.h"

namespace game::test_support {

namespace gt = tk::gtk::test_support;

inline gt::ScreenRect GameRect() {
  return gt::ServerRectOf(Form2->Handle());
}

// The work area GDK reports for the screen; with no window manager to
// reserve any of it, the whole monitor.
inline gt::ScreenRect WorkArea() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

// Four fifths of each side of the work area (truncated), at least 800 x 600,
// centred in the work area by halving what is left over toward zero,
// counted from the screen's origin.
inline gt::ScreenRect RequiredNormalBounds() {
  const gt::ScreenRect work = WorkArea();
  const int width = std::max(800, 4 * work.width / 5);
  const int height = std::max(600, 4 * work.height / 5);
  return {(work.width - width) / 2, (work.height - height) / 2, width, height};
}

// Maximized: the work area's size at the screen's origin.
inline gt::ScreenRect RequiredMaximizedBounds() {
  const gt::ScreenRect work = WorkArea();
  return {0, 0, work.width, work.height};
}

// Shown, in front and with the keyboard.
inline bool GameInFront() {
  gt::StillTheme();
  Form2->Show();
  Form2->BringToFront();
  const bool shown = gt::PumpUntil([] {
    return gtk_widget_get_mapped(Form2->Handle()) != FALSE &&
           gtk_window_is_active(GTK_WINDOW(Form2->Handle())) != FALSE;
  });
  gt::Settle();
  return shown;
}

// Presses `button` at a screen point, moves the pointer by (dx, dy) in steps
// with it held, and releases it, each step handled before the next, as a
// hand gives them.
inline void Drag(int x, int y, int dx, int dy, unsigned button = gt::kLeftButton) {
  gt::MovePointerTo(x, y);
  gt::Settle();
  gt::PressButton(button);
  gt::Settle();
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    gt::MovePointerTo(x + dx * i / kSteps, y + dy * i / kSteps);
    gt::Settle();
  }
  gt::ReleaseButton(button);
  gt::Settle();
}

// Whether the browser fills its panel with three pixels to spare on every
// side, as the game window keeps it; the real widgets decide.
inline ::testing::AssertionResult BrowserFitsItsPanel() {
  const gt::ScreenRect panel = gt::AllocationIn(Form2->Panel2->Handle(), Form2->Panel2->Handle());
  const gt::ScreenRect browser =
      gt::AllocationIn(Form2->WebBrowser1->Handle(), Form2->Panel2->ClientWidget());
  const gt::ScreenRect expected{-3, -3, panel.width + 6, panel.height + 6};
  if (browser == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "browser at " << gt::Describe(browser)
                                       << " in a panel of " << panel.width << " x " << panel.height;
}

class ClickCounter {
 public:
  void Clicked(tk::TObject* /*sender*/) { ++count; }
  int count = 0;
};

// While it lives, a picture button's clicks are counted instead of running
// its action.
class ButtonClicksHeld {
 public:
  explicit ButtonClicksHeld(controls::TGraphicControl1* button)
      : button_(button), action_(button->OnClick()) {
    button_->SetOnClick(tk::TNotifyEvent::Bind<&ClickCounter::Clicked>(&clicks));
  }
  ~ButtonClicksHeld() { button_->SetOnClick(action_); }
  ButtonClicksHeld(const ButtonClicksHeld&) = delete;
  ButtonClicksHeld& operator=(const ButtonClicksHeld&) = delete;

  ClickCounter clicks;

 private:
  controls::TGraphicControl1* button_;
  tk::TNotifyEvent action_;
};

// What a test saw of a popup menu while it was open.
struct SeenMenu {
  int openings = 0;
  std::vector<std::string> items;
  std::optional<gt::ScreenRect> window;  // the menu's own window, as the server has it
};

// The menu's window on the screen, with its menu, while one is open.
inline GtkWidget* OpenMenuWindow(GtkWidget** menu) {
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next) {
    GtkWidget* window = GTK_WIDGET(item->data);
    if (!GTK_IS_WINDOW(window) || gtk_widget_get_mapped(window) == FALSE) continue;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
    if (child != nullptr && GTK_IS_MENU(child)) {
      found = window;
      if (menu != nullptr) *menu = child;
    }
  }
  g_list_free(windows);
  return found;
}

// The items of a menu, in order.
inline std::vector<GtkWidget*> MenuItems(GtkWidget* menu) {
  std::vector<GtkWidget*> items;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
  for (GList* item = children; item != nullptr; item = item->next) {
    items.push_back(GTK_WIDGET(item->data));
  }
  g_list_free(children);
  return items;
}

// Watches for a popup menu to open, from the main loop the menu itself runs;
// once its window shows, notes it and runs `finish` with the menu (to choose
// an item, or send Escape). A menu that never shows is closed after a while
// so that no test waits for ever.
class MenuWatcher {
 public:
  explicit MenuWatcher(std::function<void(GtkWidget* menu)> finish)
      : finish_(std::move(finish)), source_(g_timeout_add(20, &Look, this)) {}
  ~MenuWatcher() {
    if (source_ != 0) g_source_remove(source_);
  }
  MenuWatcher(const MenuWatcher&) = delete;
  MenuWatcher& operator=(const MenuWatcher&) = delete;

  const SeenMenu& Seen() const { return seen_; }

 private:
  static gboolean Look(gpointer self) {
    auto* watcher = static_cast<MenuWatcher*>(self);
    GtkWidget* menu = nullptr;
    GtkWidget* window = OpenMenuWindow(&menu);
    if (window == nullptr || gt::ServerRectOf(window).width <= 1) {
      return ++watcher->looks_ < 250 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }
    ++watcher->seen_.openings;
    watcher->seen_.window = gt::ServerRectOf(window);
    for (GtkWidget* item : MenuItems(menu)) {
      const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
      watcher->seen_.items.emplace_back(label != nullptr ? label : "");
    }
    watcher->source_ = 0;
    watcher->finish_(menu);
    return G_SOURCE_REMOVE;
  }

  std::function<void(GtkWidget*)> finish_;
  guint source_ = 0;
  int looks_ = 0;
  SeenMenu seen_;
};

// A real click on a menu's item.
inline void ClickMenuItem(GtkWidget* menu, size_t position) {
  const std::vector<GtkWidget*> items = MenuItems(menu);
  if (position >= items.size()) return;
  const gt::ScreenRect r = gt::AllocationOnScreen(items[position]);
  gt::MovePointerTo(r.x + r.width / 2, r.y + r.height / 2);
  gt::PumpFor(50);
  gt::LeftClickAt(r.x + r.width / 2, r.y + r.height / 2);
}

// Dismisses an open menu from the keyboard.
inline void EscapeMenu(GtkWidget* /*menu*/) {
  gt::TapKey(GDK_KEY_Escape);
}

}  // namespace game::test_support
