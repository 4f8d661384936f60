// The shipped channel on the real browser control: the launcher loads row 9's
// login page from its host (the demo portal), shows no test controls, and its
// close button ends the run.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/e2e/quorvale_app.h"
#include "tests/support/deadline.h"

namespace e2e {
namespace {

TEST(Channel9, LoadsItsLoginPageWithoutTestControlsAndClosesWithExitCodeZero) {
  const std::string loginPath = "/khd/login.html";
  PortalLog portal;
  size_t before = portal.Count("GET", loginPath);

  QuorvaleRun run(Channel9Path());
  run.WaitUntilStarted();
  portal.WaitForCount("GET", loginPath, before + 1, kStartTimeout);

  // The test row's controls exist in every build; only row 0 shows them.
  EXPECT_FALSE(IsVisible(run.LauncherEdit())) << Describe(run.LauncherEdit());
  EXPECT_FALSE(IsVisible(run.LauncherButton())) << Describe(run.LauncherButton());
  EXPECT_TRUE(IsVisible(run.Launcher()));
  EXPECT_FALSE(IsVisible(run.Game()));

  ClickAt(run.LauncherClosePanel(), POINT{18, 18});
  EXPECT_EQ(run.WaitForExit(), 0U);
}

// F5 is the game window's key for the whole run: with the launcher in front
// before any game it reloads the hidden game browser, never the launcher's
// login page.
TEST(Channel9, F5BeforeAGameLeavesTheLoginPageAlone) {
  const std::string loginPath = "/khd/login.html";
  PortalLog portal;
  const size_t before = portal.Count("GET", loginPath);
  QuorvaleRun run(Channel9Path());
  run.WaitUntilStarted();
  portal.WaitForCount("GET", loginPath, before + 1, kStartTimeout);

  PostKey(run.Launcher(), VK_F5);
  // Absence is observed over a window longer than the first load took.
  const support::Deadline watchedUntil(std::chrono::seconds(5));
  bool requestedAgain = false;
  while (!requestedAgain && !watchedUntil.Passed()) {
    requestedAgain = portal.Count("GET", loginPath) > before + 1;
    Sleep(100);
  }
  EXPECT_FALSE(requestedAgain) << "the launcher's login page was requested again";
  EXPECT_TRUE(IsVisible(run.Launcher()));
  EXPECT_FALSE(IsVisible(run.Game()));

  Post(run.Launcher(), WM_CLOSE, 0, 0);
  EXPECT_EQ(run.WaitForExit(), 0U);
}

}  // namespace
}  // namespace e2e
