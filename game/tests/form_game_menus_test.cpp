// The game window's menus, tray icon and cache dialog on the real windows,
// before any game was launched. The exit items are never chosen here: every
// test replaces their handlers, so a wrong key shows as a failure instead of
// ending the test program.

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "cache/clean_cache_form.h"
#include "controls/MyImage.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"
#include "tests/support/pointer.h"
#include "toolkit/application.h"

namespace {

using game::test_support::MenuWatcher;
using game::test_support::WaitVisible;

// Bound as an event handler, it counts how often the item it replaces is chosen.
class ClickCounter {
 public:
  void Clicked(tk::TObject* /*sender*/) { ++count; }
  int count = 0;
};

// Holds the exit items' handlers for the life of a test.
class ExitItemsHeld {
 public:
  // Both exit items, the window menu's N5 and the tray menu's N6, are swapped for the counter, and
  // the destructor puts the saved handlers back.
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

// SetUp requires that no game was launched, removes any tray icon left over from an earlier test
// and shows the window.
class GameWindowMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Form2->GameStarted());
    Form2->TrayIcon1->SetVisible(false);
    Form2->Show();
    ASSERT_TRUE(WaitVisible(Form2->Handle(), true));
  }
  void TearDown() override {
    EXPECT_EQ(held_.exits.count, 0);
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  }

  // Sent rather than posted, so the icon's handler has run by the time this returns; the mouse
  // message travels as the lParam.
  static void ClickTray(UINT mouseMessage) {
    SendMessageW(Form2->TrayIcon1->CallbackWindow(), tk::TTrayIcon::kCallbackMessage, 1,
                 mouseMessage);
  }

  // Built before SetUp and destroyed after TearDown, so TearDown's check sees every exit the test
  // caused.
  ExitItemsHeld held_;
};

TEST_F(GameWindowMenus, MenuButtonOpensTheWindowMenuBelowTheButtons) {
  // The watcher ends each menu as soon as it opens, so the click returns without a choice.
  MenuWatcher watcher([](HWND) { EndMenu(); });
  POINT corner{Form2->GraphicControl13->Left(), Form2->GraphicControl13->Top()};
  ClientToScreen(Form2->Panel3->Handle(), &corner);
  Form2->GraphicControl14Click(nullptr);

  const game::test_support::SeenMenu& seen = watcher.Seen();
  EXPECT_EQ(seen.openings, 1);
  EXPECT_EQ(seen.items, (std::vector<std::wstring>{L"刷新\tF5", L"隐藏/显示\tF9", L"清理缓存",
                                                   L"重置窗口", L"退出"}));
  ASSERT_TRUE(seen.window.has_value());
  // The menu opens 150 pixels left of and 20 pixels below GraphicControl13's top-left corner.
  EXPECT_EQ(seen.window->left, corner.x - 150);
  EXPECT_EQ(seen.window->top, corner.y + 20);
  // Dismissed: nothing changed.
  EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
}

TEST_F(GameWindowMenus, ChosenItemRunsAfterTheMenuClosed) {
  // The window is maximized first so that resetting has something to undo.
  Form2->GraphicControl12Click(nullptr);
  ASSERT_TRUE(Form2->Maximized());
  bool menuOpenAtChoice = false;
  MenuWatcher watcher([&](HWND menu) {
    // Recorded while the menu is still open; the expected true shows that the chosen item's
    // handler runs only after the menu has closed.
    menuOpenAtChoice = Form2->Maximized();
    game::test_support::ChooseItem(menu, 3);  // "重置窗口"
  });
  Form2->GraphicControl14Click(nullptr);
  EXPECT_TRUE(menuOpenAtChoice);
  EXPECT_FALSE(Form2->Maximized());
  EXPECT_TRUE(Form2->GraphicControl12->Visible());
  EXPECT_FALSE(Form2->GraphicControl15->Visible());
}

TEST_F(GameWindowMenus, HideToTrayAndBackByClickingTheIcon) {
  // The window's rectangle before hiding, to check that the tray round trip keeps its size and
  // place.
  const RECT before = [] {
    RECT r{};
    GetWindowRect(Form2->Handle(), &r);
    return r;
  }();
  game::test_support::ShowWatcher watcher;
  Form2->N2Click(nullptr);
  EXPECT_TRUE(Form2->TrayIcon1->Visible());
  EXPECT_TRUE(WaitVisible(Form2->Handle(), false));
  EXPECT_FALSE(Form2->Visible());

  ClickTray(WM_LBUTTONUP);
  EXPECT_TRUE(WaitVisible(Form2->Handle(), true));
  EXPECT_TRUE(Form2->Visible());
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  // The icon comes before the window goes, and goes after the window came.
  EXPECT_EQ(watcher.Steps(),
            (std::vector<game::test_support::ShowStep>{{false, true}, {true, true}}));
  RECT after{};
  GetWindowRect(Form2->Handle(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

TEST_F(GameWindowMenus, TrayMenuOffersExitAndOpen) {
  Form2->N2Click(nullptr);
  ASSERT_TRUE(WaitVisible(Form2->Handle(), false));
  MenuWatcher watcher([](HWND) { EndMenu(); });
  // The pointer is placed at a known point so the tray menu's position can be checked against it.
  ASSERT_TRUE(support::PutPointerAt(POINT{500, 400}));
  ClickTray(WM_RBUTTONUP);
  EXPECT_EQ(watcher.Seen().openings, 1);
  EXPECT_EQ(watcher.Seen().items, (std::vector<std::wstring>{L"退出", L"打开"}));
  // At the pointer.
  ASSERT_TRUE(watcher.Seen().window.has_value());
  EXPECT_EQ(watcher.Seen().window->left, 500);
  EXPECT_EQ(watcher.Seen().window->top, 400);
  // Dismissed: still in the tray.
  EXPECT_TRUE(Form2->TrayIcon1->Visible());
  EXPECT_EQ(IsWindowVisible(Form2->Handle()), FALSE);
}

TEST_F(GameWindowMenus, OpenInTheTrayMenuBringsTheWindowBack) {
  Form2->N2Click(nullptr);
  ASSERT_TRUE(WaitVisible(Form2->Handle(), false));
  // Item 1 of the tray menu is "open".
  MenuWatcher watcher([](HWND menu) { game::test_support::ChooseItem(menu, 1); });
  ClickTray(WM_RBUTTONUP);
  EXPECT_EQ(watcher.Seen().openings, 1);
  EXPECT_TRUE(WaitVisible(Form2->Handle(), true));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
}

TEST_F(GameWindowMenus, N7ShowsTheWindowAndRemovesTheIcon) {
  Form2->N2Click(nullptr);
  ASSERT_TRUE(WaitVisible(Form2->Handle(), false));
  game::test_support::ShowWatcher watcher;
  Form2->N7Click(nullptr);
  EXPECT_TRUE(WaitVisible(Form2->Handle(), true));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  EXPECT_EQ(watcher.Steps(), (std::vector<game::test_support::ShowStep>{{true, true}}));
}

// What the dialog looked like while its modal loop ran.
class DialogWatcher {
 public:
  // Hooks the dialog's window procedure, passes every message on to the saved one and restores it
  // in the destructor.
  DialogWatcher() : old_(Form3->WindowProc) {
    Form3->WindowProc = tk::TWndMethod::Bind<&DialogWatcher::Proc>(this);
  }
  ~DialogWatcher() { Form3->WindowProc = old_; }
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;

  bool closed = false;
  RECT rect{};
  HWND owner = nullptr;
  bool visible = false;
  bool gameWindowEnabled = true;

 private:
  void Proc(tk::TMessage& message) {
    // Only the first WM_CLOSE is recorded, and it is captured while the modal loop is still
    // running.
    if (message.Msg == WM_CLOSE && !closed) {
      closed = true;
      GetWindowRect(Form3->Handle(), &rect);
      owner = GetWindow(Form3->Handle(), GW_OWNER);
      visible = IsWindowVisible(Form3->Handle()) != FALSE;
      gameWindowEnabled = IsWindowEnabled(Form2->Handle()) != FALSE;
    }
    old_(message);
  }
  tk::TWndMethod old_;
};

TEST_F(GameWindowMenus, CacheDialogOpensModallyBesideTheWindow) {
  // Fixed bounds make the dialog's expected position, (1276, 100), a constant.
  Form2->SetBounds(100, 50, 1536, 864);
  DialogWatcher watcher;
  // Queued before the dialog opens, so its own modal loop takes it.
  PostMessageW(Form3->Handle(), WM_CLOSE, 0, 0);
  Form2->N3Click(nullptr);

  ASSERT_TRUE(watcher.closed);
  EXPECT_EQ(watcher.rect.left, 1276);
  EXPECT_EQ(watcher.rect.top, 100);
  EXPECT_EQ(watcher.owner, Form2->Handle());
  EXPECT_TRUE(watcher.visible);
  // While the dialog ran modally, the game window was disabled.
  EXPECT_FALSE(watcher.gameWindowEnabled);
  // Closed and the game window usable again.
  EXPECT_TRUE(WaitVisible(Form3->Handle(), false));
  EXPECT_NE(IsWindowEnabled(Form2->Handle()), FALSE);
  EXPECT_TRUE(IsWindowVisible(Form2->Handle()));
}

TEST_F(GameWindowMenus, SystemCloseBeforeALaunchOnlyHides) {
  // Before any launch, a system close only hides the window: it puts no icon in the tray and does
  // not end the application.
  SendMessageW(Form2->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitVisible(Form2->Handle(), false));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  EXPECT_FALSE(tk::Application->Terminated());
}

}  // namespace
