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
        DamagedStartup{"GameLogoCutShort", QV_E2E_CutLogo_EXE, L"GAME_LOGO", true}),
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

}  // namespace
}  // namespace e2e
