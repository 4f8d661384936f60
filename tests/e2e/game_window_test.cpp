// The game window after a launch: its menu, hiding and F9, the tray icon and
// its menu, the F5 reload, the cache dialog, and the ways out.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/probe_client.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

const std::string kGamePath = "/game.html?server=1";

class GameWindowTest : public testing::Test {
 protected:
  explicit GameWindowTest(const std::wstring& program = QuorvalePath()) : run_(program) {}

  void SetUp() override {
    run_.WaitUntilStarted();
    size_t before = portal_.Count("GET", kGamePath);
    run_.HandOff(PortalUrl(L"/game.html?server=1"));
    portal_.WaitForCount("GET", kGamePath, before + 1, kStartTimeout);
  }

  QuorvaleRun run_;
  PortalLog portal_;
};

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

class TrayIconTest : public GameWindowTest {
 protected:
  using GameWindowTest::GameWindowTest;

  // Hides the window with F9; gives where the shell shows its icon.
  RECT HideToTray() {
    tray_.emplace(run_.Id());
    PostKey(run_.Game(), VK_F9);
    WaitForVisible(run_.Game(), false, kUiTimeout, "the game window after F9");
    std::optional<RECT> shown;
    WaitUntil(
        [&] {
          shown = tray_->ShownRect();
          return shown.has_value();
        },
        kUiTimeout, "the program's icon in the tray");
    return *shown;
  }

  bool IconShown() const { return tray_->ShownRect().has_value(); }

 private:
  std::optional<TrayIconWatch> tray_;
};

TEST_F(TrayIconTest, RightClickOpensTheTrayMenuWhoseExitEndsTheProcessWithExitCodeZero) {
  const RECT icon = HideToTray();
  MouseClick(CentreOf(icon), MouseButton::kRight);
  ChooseMenuItem(WaitForOpenMenu(run_.Id(), kUiTimeout), 1);  // "退出"
  EXPECT_EQ(run_.WaitForExit(), 0U);
}

TEST_F(TrayIconTest, LeftClickBringsTheWindowBackInPlaceAndRemovesTheIcon) {
  RECT shown = WindowRect(run_.Game());
  const RECT icon = HideToTray();
  MouseClick(CentreOf(icon), MouseButton::kLeft);
  WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after a click on its icon");
  RECT back = WindowRect(run_.Game());
  EXPECT_TRUE(EqualRect(&shown, &back)) << Describe(run_.Game());
  WaitUntil([&] { return !IconShown(); }, kUiTimeout, "the icon to leave the tray");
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

// The probe build's record of its tray icon's shell calls, for the program
// started while this lives.
class ShellCallRecord {
 protected:
  ShellCallRecord() {
    wchar_t folder[MAX_PATH] = {};
    wchar_t file[MAX_PATH] = {};
    if (GetTempPathW(MAX_PATH, folder) == 0 || GetTempFileNameW(folder, L"qvs", 0, file) == 0) {
      throw DriverError("no file for the shell call record");
    }
    path_ = file;
    if (SetEnvironmentVariableW(kShellLogVariable, path_.c_str()) == FALSE) {
      throw DriverError("SetEnvironmentVariableW failed");
    }
  }
  ~ShellCallRecord() {
    SetEnvironmentVariableW(kShellLogVariable, nullptr);
    DeleteFileW(path_.c_str());
  }
  ShellCallRecord(const ShellCallRecord&) = delete;
  ShellCallRecord& operator=(const ShellCallRecord&) = delete;

  // Each line: "add|delete|modify <window> <id> taken|refused".
  std::vector<std::string> Calls() const { return ReadLines(path_); }
  // The icons that the shell had taken and not been told to delete.
  std::set<std::string> IconsLeft() const {
    std::set<std::string> known;
    for (const std::string& line : Calls()) {
      std::istringstream fields(line);
      std::string call;
      std::string window;
      std::string id;
      std::string answer;
      fields >> call >> window >> id >> answer;
      if (call == "add" && answer == "taken") known.insert(window + " " + id);
      if (call == "delete") known.erase(window + " " + id);
    }
    return known;
  }
  bool IconWasAdded() const {
    const std::vector<std::string> calls = Calls();
    return std::any_of(calls.begin(), calls.end(),
                       [](const std::string& line) { return line.starts_with("add "); });
  }

 private:
  std::wstring path_;
};

// Every way out of the game removes the program's icon from the shell before
// the process ends, whether the icon is shown then or was shown before.
class GameExitTrayTest : private ShellCallRecord, public TrayIconTest {
 protected:
  GameExitTrayTest() : TrayIconTest(ProbePath()) {}

  void ExpectNoIconLeftAfterExit() {
    EXPECT_EQ(run_.WaitForExit(), 0U);
    EXPECT_TRUE(IconWasAdded()) << "the icon was never shown";
    EXPECT_TRUE(IconsLeft().empty())
        << "the shell still knows the icon; calls: " << testing::PrintToString(Calls());
  }
};

TEST_F(GameExitTrayTest, TheTrayMenusExitWithTheIconShown) {
  const RECT icon = HideToTray();
  MouseClick(CentreOf(icon), MouseButton::kRight);
  ChooseMenuItem(WaitForOpenMenu(run_.Id(), kUiTimeout), 1);  // "退出"
  ExpectNoIconLeftAfterExit();
}

TEST_F(GameExitTrayTest, TheWindowMenusExitAfterAHideAndShow) {
  run_.ChooseGameMenuItem(kMenuHideShow);
  WaitForVisible(run_.Game(), false, kUiTimeout, "the game window after \"隐藏/显示\"");
  PostKey(run_.Game(), VK_F9);
  WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after F9 from the tray");
  ChooseMenuItem(run_.OpenGameMenu(), kMenuExit);
  ExpectNoIconLeftAfterExit();
}

TEST_F(GameExitTrayTest, TheCloseButtonAfterAHideAndShow) {
  HideToTray();
  PostKey(run_.Game(), VK_F9);
  WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after F9 from the tray");
  run_.ClickGameButton(kCloseButtonLeft);
  ExpectNoIconLeftAfterExit();
}

}  // namespace
}  // namespace e2e
