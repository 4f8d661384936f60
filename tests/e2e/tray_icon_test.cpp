// The game window's tray icon, found where the screen shows it: its clicks
// and menu, and that every way out takes it from the shell.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/game_window_fixture.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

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
