// Programs with one damaged resource each, on the real executable. A window
// layout that cannot be read, or a picture of a layout that cannot be
// decoded, fails the construction of that window: one error box names what is
// damaged, no later window is made, the message loop is never entered and the
// process ends with exit code 0 once the box is closed. The title-strip tile is
// no part of a layout: a damaged one fails only the painting of the strip,
// which is shown once, and the game goes on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_config.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;

std::vector<HWND> VisibleMessageBoxes(DWORD processId) {
  std::vector<HWND> shown;
  for (HWND window : TopLevelWindows(processId, L"#32770")) {
    if (IsVisible(window)) shown.push_back(window);
  }
  return shown;
}

struct DamagedStartup {
  const char* name;
  const char* exePath;
  const wchar_t* damaged;  // the resource the box must name
  bool launcherMade;       // the damage is in the game window's layout
};

class DamagedStartupTest : public testing::TestWithParam<DamagedStartup> {};

TEST_P(DamagedStartupTest, ShowsOneErrorBoxNamingTheResourceAndEndsWithExitCodeZero) {
  const DamagedStartup& damage = GetParam();
  QuorvaleRun run(HostPath(damage.exePath));
  MessageBoxView box = WaitForMessageBox(run.Id(), kStartTimeout);
  EXPECT_EQ(box.title, run.Program().BaseName());
  EXPECT_THAT(box.text, HasSubstr(damage.damaged));
  EXPECT_EQ(VisibleMessageBoxes(run.Id()).size(), 1U);

  // The window whose layout failed is gone again; only the ones made before
  // it exist: the launcher (shown) and the cache dialog (hidden).
  std::vector<HWND> forms = TopLevelWindows(run.Id(), kFormClass);
  if (damage.launcherMade) {
    ASSERT_EQ(forms.size(), 2U);
    EXPECT_TRUE(IsVisible(FindTopLevel(run.Id(), kFormClass, kLauncherCaption)));
    EXPECT_NE(FindTopLevel(run.Id(), kFormClass, kCacheCaption), nullptr);
    EXPECT_EQ(FindTopLevel(run.Id(), kFormClass, kGameCaption), nullptr);
  } else {
    EXPECT_TRUE(forms.empty());
  }

  // Without a message loop nothing holds the process once the box is closed;
  // a second box would hold it.
  PressOk(box);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Resources, DamagedStartupTest,
    testing::Values(
        DamagedStartup{"LauncherLayoutCutShort", QV_E2E_CutLayout_EXE, L"TFORM1", false},
        DamagedStartup{"LauncherLayoutEmpty", QV_E2E_EmptyLayout_EXE, L"TFORM1", false},
        DamagedStartup{"LauncherSkinCutShort", QV_E2E_CutSkin_EXE, L"LAUNCHER_CLOSE_OVER", false},
        DamagedStartup{"GameLogoCutShort", QV_E2E_CutLogo_EXE, L"GAME_LOGO", true},
        DamagedStartup{"GameLayoutCutShort", QV_E2E_CutGameLayout_EXE, L"TFORM2", true}),
    [](const testing::TestParamInfo<DamagedStartup>& info) { return info.param.name; });

TEST(DamagedTitleTile, ItsPaintingFailsOnceNamingThePictureAndTheGameGoesOn) {
  QuorvaleRun run(HostPath(QV_E2E_BadTile_EXE));
  run.WaitUntilStarted();
  // The tile is read only when the hidden game window's strip paints.
  EXPECT_TRUE(VisibleMessageBoxes(run.Id()).empty());

  PortalLog portal;
  const std::string gamePath = "/game.html?server=4";
  const size_t requests = portal.Count("GET", gamePath);
  run.HandOff(PortalUrl(L"/game.html?server=4"));
  MessageBoxView box = WaitForMessageBox(run.Id(), kUiTimeout);
  EXPECT_EQ(box.title, run.Program().BaseName());
  EXPECT_THAT(box.text, HasSubstr(L"Bitmap_1"));
  PressOk(box);
  WaitUntil([&] { return VisibleMessageBoxes(run.Id()).empty(); }, kUiTimeout,
            "the error box to close");

  // The game page is loaded, and the window's menu opens from its button
  // with no further error on the way.
  portal.WaitForCount("GET", gamePath, requests + 1, kStartTimeout);
  EXPECT_TRUE(IsVisible(run.Game()));
  HWND menu = run.OpenGameMenu();
  EXPECT_TRUE(VisibleMessageBoxes(run.Id()).empty());
  ChooseMenuItem(menu, kMenuExit);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

// While start-up's box is up the launcher's page goes on loading, and a page
// may reach a launch link at once. With no game window to take it the link
// changes nothing: one box, and exit code 0 once it is closed. (Wine raises no
// before-navigate event for a server's redirect, so the test row hands the
// link to the same handler.)
TEST(DamagedGameLayout, ALaunchLinkWhileTheBoxIsUpFindsNoGameWindowAndChangesNothing) {
  QuorvaleRun run(HostPath(QV_E2E_CutGameLayout_EXE));
  run.WaitForLauncher();
  MessageBoxView box = WaitForMessageBox(run.Id(), kStartTimeout);
  EXPECT_THAT(box.text, HasSubstr(L"TFORM2"));

  SetText(run.LauncherEdit(), LaunchLink(PortalUrl(L"/game.html?server=7")));
  // Sent, so that the click, the navigation and its before-navigate event
  // have been handled when this returns.
  SendWithTimeout(run.LauncherButton(), BM_CLICK, 0, 0);

  EXPECT_TRUE(run.Program().Running());
  EXPECT_EQ(VisibleMessageBoxes(run.Id()).size(), 1U);
  EXPECT_TRUE(IsVisible(run.Launcher()));
  PressOk(box);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

// The box is modal for the game window too: while it is up the window takes
// no input, so a click on its maximize button or a drag of its edge cannot
// make the strip paint, and fail, again.
TEST(DamagedTitleTile, WhileItsBoxIsUpTheGameWindowTakesNoInput) {
  QuorvaleRun run(HostPath(QV_E2E_BadTile_EXE));
  run.WaitUntilStarted();
  run.HandOff(PortalUrl(L"/game.html?server=6"));
  MessageBoxView box = WaitForMessageBox(run.Id(), kUiTimeout);
  EXPECT_FALSE(IsEnabled(run.Game()));

  const RECT before = WindowRect(run.Game());
  MouseClick(ClientToScreenPoint(run.GameButtonPanel(), POINT{kMaximizeButtonLeft + 15, 15}),
             MouseButton::kLeft);
  const POINT edge{before.right - 1, (before.top + before.bottom) / 2};
  MouseDrag(edge, POINT{edge.x - 120, edge.y});
  // Nothing may follow: a second box, or a new size, within a generous while.
  const bool reacted = PollUntil(
      [&] {
        const RECT now = WindowRect(run.Game());
        return VisibleMessageBoxes(run.Id()).size() > 1 || EqualRect(&now, &before) == FALSE;
      },
      Millis(3000));
  EXPECT_FALSE(reacted) << "boxes: " << VisibleMessageBoxes(run.Id()).size() << ", "
                        << Describe(run.Game());

  PressOk(box);
  WaitUntil([&] { return VisibleMessageBoxes(run.Id()).empty(); }, kUiTimeout,
            "the error box to close");
  EXPECT_TRUE(IsEnabled(run.Game()));
  ChooseMenuItem(run.OpenGameMenu(), kMenuExit);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

}  // namespace
}  // namespace e2e
