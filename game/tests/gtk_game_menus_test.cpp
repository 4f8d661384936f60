// The game window's menus, tray icon, cache dialog and keys on Linux, with
// real input (XTest) and a real notification area (trayer, started here):
// first before any game was launched, then, in the last suite, after one.
// The exit items are never chosen: every test holds their handlers, so a
// wrong choice shows as a failure instead of ending the test program.
//
// Where Linux differs: the shortcut of a menu item is written after its
// caption (GTK's menus have no column of their own for it on an item made
// from a plain label); a modal dialog holds the input of the application's
// other windows through GTK's grab, not by disabling them; and a window
// manager's close request is the WM_DELETE_WINDOW message.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/form_test_support.h"
#include "browser/web_browser.h"
#include "cache/clean_cache_form.h"
#include "controls/MyImage.h"
#include "game/game_form.h"
#include "game/tests/gtk_game_support.h"
#include "launcher/enter_form.h"
#include "toolkit/application.h"
#include "toolkit/gtk/tests/tray_host.h"

namespace {

namespace gt = tk::gtk::test_support;
using game::test_support::ClickCounter;
using game::test_support::ClickMenuItem;
using game::test_support::EscapeMenu;
using game::test_support::GameInFront;
using game::test_support::GameRect;
using game::test_support::MenuWatcher;
using game::test_support::RequiredNormalBounds;

// Holds the exit items' handlers for the life of a test.
class ExitItemsHeld {
 public:
  ExitItemsHeld() : n5_(Form2->N5->OnClick), n6_(Form2->N6->OnClick) {
    Form2->N5->OnClick = tk::TNotifyEvent::Bind<&ClickCounter::Clicked>(&exits);
    Form2->N6->OnClick = tk::TNotifyEvent::Bind<&ClickCounter::Clicked>(&exits);
  }
  ~ExitItemsHeld() {
    Form2->N5->OnClick = n5_;
    Form2->N6->OnClick = n6_;
  }
  ExitItemsHeld(const ExitItemsHeld&) = delete;
  ExitItemsHeld& operator=(const ExitItemsHeld&) = delete;
  ClickCounter exits;

 private:
  tk::TNotifyEvent n5_;
  tk::TNotifyEvent n6_;
};

bool OpenMenuOpen() {
  return game::test_support::OpenMenuWindow(nullptr) != nullptr;
}

bool Mapped(tk::TForm* form) {
  return gtk_widget_get_mapped(form->Handle()) != FALSE;
}

// The menu button, clicked for real.
void ClickMenuButton() {
  const gt::ScreenRect buttons = gt::AllocationOnScreen(Form2->Panel3->Handle());
  gt::LeftClickAt(buttons.x + 15, buttons.y + 15);
}

// Clicks the tray icon with `button` at its middle; false when no icon shows.
bool ClickTrayIcon(unsigned button, int* x = nullptr, int* y = nullptr) {
  const std::optional<gt::ScreenRect> icon = gt::ShownTrayIcon();
  if (!icon) return false;
  const int cx = icon->x + icon->width / 2;
  const int cy = icon->y + icon->height / 2;
  if (x != nullptr) *x = cx;
  if (y != nullptr) *y = cy;
  gt::MovePointerTo(cx, cy);
  gt::Settle();
  gt::ClickAt(cx, cy, button);
  return true;
}

// A menu item's label as its caption and the shortcut written after it.
struct ItemText {
  std::string caption;
  std::string shortcut;
  bool operator==(const ItemText&) const = default;
};

void PrintTo(const ItemText& item, std::ostream* os) {
  *os << item.caption << " [" << item.shortcut << "]";
}

std::vector<ItemText> Split(const std::vector<std::string>& labels) {
  std::vector<ItemText> items;
  for (const std::string& label : labels) {
    const size_t space = label.find(' ');
    if (space == std::string::npos) {
      items.push_back({label, ""});
      continue;
    }
    const size_t shortcut = label.find_first_not_of(' ', space);
    items.push_back(
        {label.substr(0, space), shortcut == std::string::npos ? "" : label.substr(shortcut)});
  }
  return items;
}

class GameWindowMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Form2->GameStarted());
    Form2->TrayIcon1->SetVisible(false);
    ASSERT_TRUE(GameInFront());
    Form2->N4Click(nullptr);
    gt::Settle();
  }
  void TearDown() override {
    EXPECT_EQ(held_.exits.count, 0);
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  }

  ExitItemsHeld held_;
};

TEST_F(GameWindowMenus, TheMenuButtonOpensTheWindowMenuBelowTheButtons) {
  MenuWatcher watcher(&EscapeMenu);
  ClickMenuButton();
  ASSERT_TRUE(gt::PumpUntil([&] { return watcher.Seen().openings == 1 && !OpenMenuOpen(); }));

  // From the layout: the minimize button's corner lies 31 pixels into the
  // button panel, which is docked right inside the title panel's 5-pixel
  // padding, which lies inside the window's 2-pixel band.
  const gt::ScreenRect window = GameRect();
  const int cornerX = window.x + 2 + (window.width - 4 - 5 - 124) + 31;
  const int cornerY = window.y + 2;
  ASSERT_TRUE(watcher.Seen().window.has_value());
  EXPECT_EQ(watcher.Seen().window->x, cornerX - 150);
  EXPECT_EQ(watcher.Seen().window->y, cornerY + 20);
  EXPECT_EQ(
      Split(watcher.Seen().items),
      (std::vector<ItemText>{
          {"刷新", "F5"}, {"隐藏/显示", "F9"}, {"清理缓存", ""}, {"重置窗口", ""}, {"退出", ""}}));
  // Dismissed: nothing changed.
  EXPECT_TRUE(Mapped(Form2));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  EXPECT_EQ(GameRect(), RequiredNormalBounds());
}

// Whether a menu is open at the moment an item's handler runs.
class ItemRun {
 public:
  explicit ItemRun(tk::TMenuItem* item) : item_(item), action_(item->OnClick) {
    item_->OnClick = tk::TNotifyEvent::Bind<&ItemRun::Clicked>(this);
  }
  ~ItemRun() { item_->OnClick = action_; }
  ItemRun(const ItemRun&) = delete;
  ItemRun& operator=(const ItemRun&) = delete;

  int runs = 0;
  bool menuOpenAtRun = false;

 private:
  void Clicked(tk::TObject* sender) {
    ++runs;
    menuOpenAtRun = game::test_support::OpenMenuWindow(nullptr) != nullptr;
    action_(sender);
  }
  tk::TMenuItem* item_;
  tk::TNotifyEvent action_;
};

TEST_F(GameWindowMenus, AChosenItemRunsOnceTheMenuHasClosed) {
  Form2->GraphicControl12Click(nullptr);
  ASSERT_TRUE(Form2->Maximized());
  ItemRun reset(Form2->N4);
  MenuWatcher watcher([](GtkWidget* menu) { ClickMenuItem(menu, 3); });  // "重置窗口"
  ClickMenuButton();
  ASSERT_TRUE(gt::PumpUntil([&] { return reset.runs == 1; }));
  gt::Settle();
  EXPECT_FALSE(reset.menuOpenAtRun);
  EXPECT_FALSE(Form2->Maximized());
  EXPECT_TRUE(Form2->GraphicControl12->Visible());
  EXPECT_FALSE(Form2->GraphicControl15->Visible());
  EXPECT_EQ(GameRect(), RequiredNormalBounds());
}

TEST_F(GameWindowMenus, TheTrayItemHidesTheWindowToTheTrayAndAClickOnTheIconBringsItBack) {
  gt::TrayHost tray;
  ASSERT_TRUE(tray.Ready()) << "trayer did not start";
  Form2->SetBounds(150, 130, 1000, 700);
  gt::Settle();
  const gt::ScreenRect before = GameRect();
  MenuWatcher watcher([](GtkWidget* menu) { ClickMenuItem(menu, 1); });  // "隐藏/显示"
  ClickMenuButton();
  EXPECT_TRUE(gt::PumpUntil([] { return !Mapped(Form2) && gt::ShownTrayIcon().has_value(); }));
  EXPECT_TRUE(Form2->TrayIcon1->Visible());

  ASSERT_TRUE(ClickTrayIcon(gt::kLeftButton));
  EXPECT_TRUE(gt::PumpUntil([] { return Mapped(Form2) && !gt::ShownTrayIcon().has_value(); }));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  gt::Settle();
  EXPECT_EQ(GameRect(), before) << gt::Describe(GameRect());
}

TEST_F(GameWindowMenus, TheTrayIconsMenuOffersExitAndOpenAtThePointer) {
  gt::TrayHost tray;
  ASSERT_TRUE(tray.Ready()) << "trayer did not start";
  Form2->N2Click(nullptr);
  ASSERT_TRUE(gt::PumpUntil([] { return gt::ShownTrayIcon().has_value(); }));
  MenuWatcher watcher(&EscapeMenu);
  int x = 0;
  int y = 0;
  ASSERT_TRUE(ClickTrayIcon(gt::kRightButton, &x, &y));
  ASSERT_TRUE(gt::PumpUntil([&] { return watcher.Seen().openings == 1 && !OpenMenuOpen(); }));
  EXPECT_EQ(Split(watcher.Seen().items), (std::vector<ItemText>{{"退出", ""}, {"打开", ""}}));
  ASSERT_TRUE(watcher.Seen().window.has_value());
  EXPECT_EQ(watcher.Seen().window->x, x);
  EXPECT_EQ(watcher.Seen().window->y, y);
  // Dismissed: still in the tray.
  gt::Settle();
  EXPECT_TRUE(gt::ShownTrayIcon().has_value());
  EXPECT_FALSE(Mapped(Form2));

  // Open, chosen from the same menu, brings the window back.
  MenuWatcher open([](GtkWidget* menu) { ClickMenuItem(menu, 1); });  // "打开"
  ASSERT_TRUE(ClickTrayIcon(gt::kRightButton));
  EXPECT_TRUE(gt::PumpUntil([] { return Mapped(Form2) && !gt::ShownTrayIcon().has_value(); }));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
}

// What the cache dialog looked like while its modal loop ran, and whether a
// click on the game window's maximize button got through meanwhile.
struct DialogSeen {
  bool shown = false;
  gt::ScreenRect rect;
  GtkWindow* parent = nullptr;
  bool modal = false;
  bool gameMaximizedByAClick = false;
};

TEST_F(GameWindowMenus, TheCacheItemOpensTheDialogModallyBesideTheWindow) {
  Form2->SetBounds(100, 50, 1536, 864);
  gt::Settle();
  DialogSeen seen;
  MenuWatcher watcher([](GtkWidget* menu) { ClickMenuItem(menu, 2); });  // "清理缓存"
  // Looks at the dialog from inside its modal loop, then closes it with
  // Escape.
  g_timeout_add(
      20,
      [](gpointer data) -> gboolean {
        auto* seen = static_cast<DialogSeen*>(data);
        if (seen->shown) return G_SOURCE_REMOVE;
        GtkWidget* dialog = Form3->Handle();
        if (gtk_widget_get_mapped(dialog) == FALSE) return G_SOURCE_CONTINUE;
        gt::Settle();
        seen->shown = true;
        seen->rect = gt::ServerRectOf(dialog);
        seen->parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
        seen->modal = gtk_window_get_modal(GTK_WINDOW(dialog)) != FALSE;
        const gt::ScreenRect buttons = gt::AllocationOnScreen(Form2->Panel3->Handle());
        gt::LeftClickAt(buttons.x + 62 + 15, buttons.y + 15);
        gt::Settle();
        seen->gameMaximizedByAClick = Form2->Maximized();
        gt::TapKey(GDK_KEY_Escape);
        return G_SOURCE_REMOVE;
      },
      &seen);
  ClickMenuButton();
  ASSERT_TRUE(gt::PumpUntil([&] { return seen.shown && !Mapped(Form3); }, 5000));

  EXPECT_EQ(seen.rect.x, 100 + 1536 - 360);
  EXPECT_EQ(seen.rect.y, 50 + 50);
  EXPECT_EQ(seen.parent, GTK_WINDOW(Form2->Handle()));
  EXPECT_TRUE(seen.modal);
  EXPECT_FALSE(seen.gameMaximizedByAClick) << "the game window took a click behind the dialog";
  // Closed, and the game window usable again.
  EXPECT_TRUE(Mapped(Form2));
  const gt::ScreenRect buttons = gt::AllocationOnScreen(Form2->Panel3->Handle());
  gt::LeftClickAt(buttons.x + 62 + 15, buttons.y + 15);
  EXPECT_TRUE(gt::PumpUntil([] { return Form2->Maximized(); }));
}

TEST_F(GameWindowMenus, ACloseRequestBeforeALaunchOnlyHides) {
  gt::AskToClose(Form2->Handle());
  EXPECT_TRUE(gt::PumpUntil([] { return !Mapped(Form2); }));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  EXPECT_FALSE(tk::Application->Terminated());
}

// ------------------------------------------------------------------- keys

// The keys that reached a widget, that is, that the application's filter
// let through.
class KeyRecorder {
 public:
  explicit KeyRecorder(GtkWidget* widget)
      : widget_(widget),
        handler_(g_signal_connect(widget, "key-press-event", G_CALLBACK(&Pressed), this)) {}
  ~KeyRecorder() { g_signal_handler_disconnect(widget_, handler_); }
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  bool Got(unsigned keyval) const {
    for (unsigned key : keys_) {
      if (key == keyval) return true;
    }
    return false;
  }

 private:
  static gboolean Pressed(GtkWidget* /*widget*/, GdkEventKey* event, gpointer self) {
    static_cast<KeyRecorder*>(self)->keys_.push_back(gdk_keyval_to_lower(event->keyval));
    return FALSE;
  }
  GtkWidget* widget_;
  gulong handler_;
  std::vector<unsigned> keys_;
};

// The navigations a browser starts, while this lives; the browser's own
// handlers still run.
class Navigations {
 public:
  explicit Navigations(browser::TWebBrowser* browser)
      : browser_(browser),
        before_(browser->OnBeforeNavigate2),
        complete_(browser->OnDocumentComplete) {
    browser_->OnBeforeNavigate2 =
        browser::TBeforeNavigate2Event::Bind<&Navigations::BeforeNavigate2>(this);
    browser_->OnDocumentComplete =
        browser::TDocumentCompleteEvent::Bind<&Navigations::DocumentComplete>(this);
  }
  ~Navigations() {
    browser_->OnBeforeNavigate2 = before_;
    browser_->OnDocumentComplete = complete_;
  }
  Navigations(const Navigations&) = delete;
  Navigations& operator=(const Navigations&) = delete;

  std::vector<std::wstring> started;
  int completed = 0;

 private:
  void BeforeNavigate2(tk::TObject* sender, browser::FrameRef frame, browser::NavValue& url,
                       browser::NavValue& flags, browser::NavValue& target, browser::NavValue& post,
                       browser::NavValue& headers, bool& cancel) {
    started.push_back(url.ToText());
    before_(sender, frame, url, flags, target, post, headers, cancel);
  }
  void DocumentComplete(tk::TObject* sender, browser::FrameRef frame, browser::NavValue& url) {
    ++completed;
    complete_(sender, frame, url);
  }
  browser::TWebBrowser* browser_;
  browser::TBeforeNavigate2Event before_;
  browser::TDocumentCompleteEvent complete_;
};

bool LauncherInFront() {
  Form1->Show();
  Form1->BringToFront();
  const bool active =
      gt::PumpUntil([] { return gtk_window_is_active(GTK_WINDOW(Form1->Handle())) != FALSE; });
  gt::Settle();
  return active;
}

constexpr wchar_t kGamePage[] = L"data:text/html,<title>Quorvale S1</title><p>game</p>";

class BeforeALaunch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Form2->GameStarted());
    Form2->Hide();
    ASSERT_TRUE(LauncherInFront());
  }
  void TearDown() override {
    EXPECT_FALSE(Form2->GameStarted());
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  }
};

TEST_F(BeforeALaunch, F9WaitsForAGameAndTheKeyGoesOn) {
  KeyRecorder atLauncher(Form1->Handle());
  gt::TapKey(GDK_KEY_F9);
  EXPECT_TRUE(gt::PumpUntil([&] { return atLauncher.Got(GDK_KEY_F9); }));
  gt::Settle();
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  EXPECT_FALSE(Mapped(Form2));
}

TEST_F(BeforeALaunch, F5AtTheLauncherReloadsTheGameBrowserAndIsSwallowed) {
  {
    Navigations game(Form2->WebBrowser1);
    Form2->WebBrowser1->Navigate(kGamePage);
    ASSERT_TRUE(gt::PumpUntil([&] { return game.completed == 1; }, 10000));
  }
  const std::wstring where = Form2->WebBrowser1->LocationURL();
  ASSERT_FALSE(where.empty());
  Navigations game(Form2->WebBrowser1);
  Navigations launcher(Form1->WebBrowser1);
  KeyRecorder atLauncher(Form1->Handle());

  gt::TapKey(GDK_KEY_F5);

  EXPECT_TRUE(gt::PumpUntil([&] { return game.completed == 1; }, 10000));
  EXPECT_EQ(game.started, std::vector<std::wstring>{where});
  EXPECT_FALSE(atLauncher.Got(GDK_KEY_F5));
  EXPECT_TRUE(launcher.started.empty());
  // The reloaded page is not presented: no game was launched.
  EXPECT_FALSE(Mapped(Form2));
  EXPECT_EQ(Form2->Label1->Caption(), L"   ");
}

TEST_F(BeforeALaunch, OtherKeysAndCtrlNReachTheLauncher) {
  KeyRecorder atLauncher(Form1->Handle());
  gt::TapKey(GDK_KEY_a);
  gt::TapKey(GDK_KEY_n, {GDK_KEY_Control_L});
  EXPECT_TRUE(
      gt::PumpUntil([&] { return atLauncher.Got(GDK_KEY_a) && atLauncher.Got(GDK_KEY_n); }));
}

// ------------------------------------------------------------- the launch

// Runs last: it starts the game.
class AfterALaunch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(GameInFront());
    Navigations game(Form2->WebBrowser1);
    Form2->NavigateGame(std::wstring(kGamePage), {});
    ASSERT_TRUE(gt::PumpUntil([&] { return game.completed == 1; }, 10000));
  }
  void SetUp() override {
    ASSERT_TRUE(Form2->GameStarted());
    Form2->TrayIcon1->SetVisible(false);
    ASSERT_TRUE(GameInFront());
    // The completed page gave its browser the keyboard.
    ASSERT_TRUE(gt::PumpUntil([] { return Form2->WebBrowser1->Focused(); }));
  }
  void TearDown() override {
    EXPECT_EQ(held_.exits.count, 0);
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  }

  // The page's own widget, the web view in the browser's holder.
  static GtkWidget* PageView() {
    GList* children = gtk_container_get_children(GTK_CONTAINER(Form2->WebBrowser1->Handle()));
    GtkWidget* view = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    return view;
  }

  ExitItemsHeld held_;
};

TEST_F(AfterALaunch, ThePageIsPresentedWithItsTitle) {
  EXPECT_EQ(Form2->Label1->Caption(), L"Quorvale S1");
  ASSERT_NE(PageView(), nullptr);
  EXPECT_TRUE(gtk_widget_get_mapped(PageView()));
}

TEST_F(AfterALaunch, EnterPassesIntoThePageAndCtrlNIsSwallowedThereOnly) {
  KeyRecorder inPage(PageView());
  gt::TapKey(GDK_KEY_Return);
  EXPECT_TRUE(gt::PumpUntil([&] { return inPage.Got(GDK_KEY_Return); }));
  gt::TapKey(GDK_KEY_n, {GDK_KEY_Control_L});
  gt::Settle();
  EXPECT_FALSE(inPage.Got(GDK_KEY_n));

  ASSERT_TRUE(LauncherInFront());
  KeyRecorder atLauncher(Form1->Handle());
  gt::TapKey(GDK_KEY_n, {GDK_KEY_Control_L});
  EXPECT_TRUE(gt::PumpUntil([&] { return atLauncher.Got(GDK_KEY_n); }));
}

TEST_F(AfterALaunch, F5ReloadsThePageOnce) {
  const std::wstring where = Form2->WebBrowser1->LocationURL();
  Navigations game(Form2->WebBrowser1);
  KeyRecorder inPage(PageView());
  gt::TapKey(GDK_KEY_F5);
  EXPECT_TRUE(gt::PumpUntil([&] { return game.completed == 1; }, 10000));
  gt::PumpFor(200);  // a second load would have begun by now
  EXPECT_EQ(game.started, std::vector<std::wstring>{where});
  EXPECT_FALSE(inPage.Got(GDK_KEY_F5));
}

TEST_F(AfterALaunch, F9HidesToTheTrayAndAClickOnTheIconBringsTheWindowBackInPlace) {
  gt::TrayHost tray;
  ASSERT_TRUE(tray.Ready()) << "trayer did not start";
  Form2->SetBounds(120, 140, 1100, 760);
  gt::Settle();
  ASSERT_TRUE(GameInFront());
  const gt::ScreenRect before = GameRect();

  gt::TapKey(GDK_KEY_F9);
  EXPECT_TRUE(gt::PumpUntil([] { return !Mapped(Form2) && gt::ShownTrayIcon().has_value(); }));
  EXPECT_TRUE(Form2->TrayIcon1->Visible());

  ASSERT_TRUE(ClickTrayIcon(gt::kLeftButton));
  EXPECT_TRUE(gt::PumpUntil([] { return Mapped(Form2) && !gt::ShownTrayIcon().has_value(); }));
  gt::Settle();
  EXPECT_EQ(GameRect(), before) << gt::Describe(GameRect());

  // Again, and back through the tray menu's Open this time.
  ASSERT_TRUE(GameInFront());
  gt::TapKey(GDK_KEY_F9);
  ASSERT_TRUE(gt::PumpUntil([] { return !Mapped(Form2) && gt::ShownTrayIcon().has_value(); }));
  MenuWatcher open([](GtkWidget* menu) { ClickMenuItem(menu, 1); });  // "打开"
  ASSERT_TRUE(ClickTrayIcon(gt::kRightButton));
  EXPECT_TRUE(gt::PumpUntil([] { return Mapped(Form2) && !gt::ShownTrayIcon().has_value(); }));
  gt::Settle();
  EXPECT_EQ(GameRect(), before) << gt::Describe(GameRect());
}

}  // namespace
