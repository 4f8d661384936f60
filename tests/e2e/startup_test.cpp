// Start-up and the ways out of the program before any game, on the real
// executable: the three windows, the launcher's shape, the close button, the
// system's close and the start-up error box.

#include <gtest/gtest.h>

#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

constexpr COLORREF kAqua = RGB(0, 255, 255);

TEST(Startup, LauncherIsShownColourKeyedAndTheOtherWindowsWaitHidden) {
  QuorvaleRun run;
  run.WaitUntilStarted();
  HWND launcher = run.Launcher();

  SIZE client = ClientSize(launcher);
  EXPECT_EQ(client.cx, 1134);
  EXPECT_EQ(client.cy, 691);
  RECT outer = WindowRect(launcher);
  EXPECT_EQ(outer.right - outer.left, 1134) << "the launcher has no border";
  EXPECT_EQ(outer.bottom - outer.top, 691);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  EXPECT_EQ(outer.left, (screenWidth - 1134) / 2) << "centred on the screen";
  EXPECT_EQ(outer.top, (screenHeight - 691) / 2) << "centred on the screen";

  // The launcher carries the program's taskbar button.
  EXPECT_NE(ExStyle(launcher) & WS_EX_APPWINDOW, 0) << Describe(launcher);
  ASSERT_NE(ExStyle(launcher) & WS_EX_LAYERED, 0) << Describe(launcher);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_TRUE(GetLayeredWindowAttributes(launcher, &key, &alpha, &flags));
  EXPECT_NE(flags & LWA_COLORKEY, 0U);
  EXPECT_EQ(key, kAqua);

  // The picture's outside areas are transparent: the form's aqua lies under
  // them, and the colour key cuts it out of the window on the screen.
  ScreenImage shot;
  const size_t area = size_t{1134} * 691;
  WaitUntil(
      [&] {
        shot = ScreenImage::Capture(outer);
        return shot.Count([](COLORREF c) {
          return GetRValue(c) >= 128 || GetGValue(c) >= 128 || GetBValue(c) >= 128;
        }) > area / 100;
      },
      kUiTimeout, "the launcher's picture on the screen");
  EXPECT_EQ(shot.Count([](COLORREF c) { return c == kAqua; }), 0U);

  EXPECT_FALSE(IsVisible(run.Game())) << Describe(run.Game());
  EXPECT_FALSE(IsVisible(run.CacheDialog())) << Describe(run.CacheDialog());
  // The same three windows serve the whole run: one of each.
  EXPECT_EQ(TopLevelWindows(run.Id(), kFormClass).size(), 3U);
}

TEST(Startup, CloseButtonEndsTheRunWithExitCodeZero) {
  QuorvaleRun run;
  run.WaitUntilStarted();
  HWND panel = run.LauncherClosePanel();
  ASSERT_TRUE(IsVisible(panel));
  // The button is a graphic control painted on its panel: the panel takes the mouse.
  ClickAt(panel, POINT{18, 18});
  EXPECT_EQ(run.WaitForExit(), 0U);
}

TEST(Startup, SystemCloseOfTheLauncherEndsTheRunWithExitCodeZero) {
  QuorvaleRun run;
  run.WaitUntilStarted();
  Post(run.Launcher(), WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

struct StartupFailure {
  const char* name;
  std::wstring (*exePath)();
  const wchar_t* shownText;
};

class StartupFailureTest : public testing::TestWithParam<StartupFailure> {};

TEST_P(StartupFailureTest, ShowsTheErrorBoxAndEndsWithExitCodeZero) {
  QuorvaleRun run(GetParam().exePath());
  MessageBoxView box = WaitForMessageBox(run.Id(), kStartTimeout);
  EXPECT_EQ(box.title, run.Program().BaseName());
  EXPECT_EQ(box.text, GetParam().shownText);
  // The launcher's construction failed and no later window was created.
  EXPECT_TRUE(TopLevelWindows(run.Id(), kFormClass).empty());

  PressOk(box);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, StartupFailureTest,
    testing::Values(StartupFailure{"ToolkitException", &FailingToolkitEnginePath,
                                   L"Browser engine unavailable."},
                    // The same text as the message loop shows for it.
                    StartupFailure{"OutOfMemory", &FailingMemoryEnginePath, L"Out of memory."},
                    // Not of the toolkit's classes: shown as a box without text.
                    StartupFailure{"ForeignException", &FailingForeignEnginePath, L""}),
    [](const testing::TestParamInfo<StartupFailure>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
