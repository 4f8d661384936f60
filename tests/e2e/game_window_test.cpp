// The game window after a launch: its menu, hiding and F9, the F5 reload,
// the cache dialog, and the ways out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/game_window_fixture.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

TEST_F(GameWindowTest, ShowsAtItsNormalBounds) {
  RECT expected = NormalGameBounds();
  RECT r = WindowRect(run_.Game());
  EXPECT_EQ(r.right - r.left, expected.right - expected.left);
  EXPECT_EQ(r.bottom - r.top, expected.bottom - expected.top);
  // Centred on the screen at its first showing.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);
}

TEST_F(GameWindowTest, MenuButtonOpensTheMenuLeftOfTheButtonsAndEscapeClosesIt) {
  HWND panel = run_.GameButtonPanel();
  POINT minimizeCorner = ClientToScreenPoint(panel, POINT{kMinimizeButtonLeft, 0});

  HWND menu = run_.OpenGameMenu();
  RECT r = WindowRect(menu);
  EXPECT_EQ(r.left, minimizeCorner.x - 150) << Describe(menu);
  EXPECT_EQ(r.top, minimizeCorner.y + 20) << Describe(menu);

  DismissMenu(menu);
  WaitForMenuClosed(run_.Id(), kUiTimeout);
  EXPECT_TRUE(IsVisible(run_.Game()));
}

// The title menu leaves the game window foreground and active, whether it is
// dismissed or an item is chosen: keys go on reaching the game.
TEST_F(GameWindowTest, TheTitleMenuLeavesTheGameWindowActive) {
  const DWORD thread = GetWindowThreadProcessId(run_.Game(), nullptr);
  auto gameIsActive = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetForegroundWindow() == run_.Game() && GetGUIThreadInfo(thread, &info) != FALSE &&
           info.hwndActive == run_.Game();
  };
  WaitUntil(gameIsActive, kUiTimeout, "the game window to be active after the launch");

  DismissMenu(run_.OpenGameMenu());
  WaitForMenuClosed(run_.Id(), kUiTimeout);
  WaitUntil(gameIsActive, kUiTimeout, "the game window to be active after Escape in its menu");

  run_.ChooseGameMenuItem(kMenuRefresh);
  WaitForMenuClosed(run_.Id(), kUiTimeout);
  WaitUntil(gameIsActive, kUiTimeout, "the game window to be active after \"刷新\"");

  run_.ChooseGameMenuItem(kMenuResetWindow);
  WaitForMenuClosed(run_.Id(), kUiTimeout);
  WaitUntil(gameIsActive, kUiTimeout, "the game window to be active after \"重置窗口\"");
}

TEST_F(GameWindowTest, HideItemHidesTheWindowAndF9TogglesItBackInPlace) {
  RECT shown = WindowRect(run_.Game());
  run_.ChooseGameMenuItem(kMenuHideShow);
  WaitForVisible(run_.Game(), false, kUiTimeout, "the game window after \"隐藏/显示\"");

  // The application's filter sees posted key-downs whatever window they aim at.
  PostKey(run_.Game(), VK_F9);
  WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after F9 from the tray");
  RECT back = WindowRect(run_.Game());
  EXPECT_TRUE(EqualRect(&shown, &back)) << Describe(run_.Game());

  PostKey(run_.Game(), VK_F9);
  WaitForVisible(run_.Game(), false, kUiTimeout, "the game window after F9 while shown");
  PostKey(run_.Game(), VK_F9);
  WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after a second F9");
  EXPECT_FALSE(IsVisible(run_.Launcher()));
}

TEST_F(GameWindowTest, F5AndTheRefreshItemRequestTheGamePageAgain) {
  size_t before = portal_.Count("GET", kGamePath);
  PostKey(run_.Game(), VK_F5);
  portal_.WaitForCount("GET", kGamePath, before + 1, kStartTimeout);

  run_.ChooseGameMenuItem(kMenuRefresh);
  portal_.WaitForCount("GET", kGamePath, before + 2, kStartTimeout);
  EXPECT_TRUE(IsVisible(run_.Game()));
}

TEST_F(GameWindowTest, CacheDialogOpensBesideTheWindowConfirmsYesAndKeepsItsState) {
  RECT game = WindowRect(run_.Game());
  run_.ChooseGameMenuItem(kMenuCleanCache);
  HWND dialog = run_.CacheDialog();
  WaitForVisible(dialog, true, kUiTimeout, "the cache dialog");
  RECT r = WindowRect(dialog);
  EXPECT_EQ(r.left, game.left + (game.right - game.left) - 360);
  EXPECT_EQ(r.top, game.top + 50);

  HWND edit = FindChild(
      dialog, L"Edit", [](HWND) { return true; }, "the dialog's edit box");
  HWND button = FindChild(
      dialog, L"Button", [](HWND b) { return WindowText(b) == L"清理缓存"; },
      "the dialog's button \"清理缓存\"");
  HWND list = FindChild(
      dialog, L"ListBox", [](HWND) { return true; }, "the dialog's list");
  EXPECT_FALSE(IsEnabled(button));

  // Typed one key at a time; the button follows every change of the text.
  struct Step {
    const wchar_t* typed;
    const wchar_t* text;
    bool enabled;
  };
  for (const Step& step : {Step{L"YE", L"YE", false}, Step{L"S", L"YES", true},
                           Step{L"\b", L"YE", false}, Step{L"s", L"YEs", true}}) {
    PostChars(edit, step.typed);
    WaitUntil([&] { return WindowText(edit) == step.text; }, kUiTimeout,
              "the edit box to read \"" + Narrow(step.text) + "\"");
    EXPECT_EQ(IsEnabled(button), step.enabled) << "after typing to \"" << Narrow(step.text) << "\"";
  }

  // Only the Flash box is ticked at first: one line, nothing else.
  SendWithTimeout(button, BM_CLICK, 0, 0);
  EXPECT_EQ(ListBoxItems(list), std::vector<std::wstring>{L"Flash缓存清理成功！"});
  EXPECT_TRUE(IsVisible(dialog)) << "the dialog stays open after a cleaning";

  Post(dialog, WM_CLOSE, 0, 0);
  WaitForVisible(dialog, false, kUiTimeout, "the cache dialog after WM_CLOSE");
  EXPECT_TRUE(IsVisible(run_.Game()));

  // The same dialog comes back with its text, button and lines unchanged.
  run_.ChooseGameMenuItem(kMenuCleanCache);
  WaitForVisible(dialog, true, kUiTimeout, "the cache dialog, opened again");
  EXPECT_EQ(WindowText(edit), L"YEs");
  EXPECT_TRUE(IsEnabled(button));
  EXPECT_EQ(ListBoxItems(list), std::vector<std::wstring>{L"Flash缓存清理成功！"});
  Post(dialog, WM_CLOSE, 0, 0);
  WaitForVisible(dialog, false, kUiTimeout, "the cache dialog after the second WM_CLOSE");
}

// Every way out of the game window ends the process with exit code 0.
struct WayOut {
  const char* name;
  void (*take)(QuorvaleRun& run);
};

class GameWayOutTest : public GameWindowTest, public testing::WithParamInterface<WayOut> {};

TEST_P(GameWayOutTest, EndsTheProcessWithExitCodeZero) {
  GetParam().take(run_);
  EXPECT_EQ(run_.WaitForExit(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    WaysOut, GameWayOutTest,
    testing::Values(
        WayOut{"ExitItem", [](QuorvaleRun& run) { ChooseMenuItem(run.OpenGameMenu(), kMenuExit); }},
        WayOut{"CloseButton", [](QuorvaleRun& run) { run.ClickGameButton(kCloseButtonLeft); }},
        WayOut{"SystemClose", [](QuorvaleRun& run) { Post(run.Game(), WM_CLOSE, 0, 0); }}),
    [](const testing::TestParamInfo<WayOut>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
