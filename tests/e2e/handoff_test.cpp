// The launcher's test box drives the real browser control: what it navigates
// to reaches the demo portal, and a launch link raises the before-navigate
// event that hands the game URL to the game window.

#include <gtest/gtest.h>

#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

class HandoffTest : public testing::Test {
 protected:
  void SetUp() override { run_.WaitUntilStarted(); }

  // The path of a portal address typed into the box, or "" for another host.
  static std::string PortalPath(const std::wstring& address) {
    std::wstring prefix = PortalUrl(L"");
    if (address.rfind(prefix, 0) != 0) return {};
    return Narrow(address.substr(prefix.size()));
  }

  QuorvaleRun run_;
  PortalLog portal_;
};

TEST_F(HandoffTest, TestRowShowsTheAddressBoxWithTheLoginAddressAndItsButton) {
  HWND edit = run_.LauncherEdit();
  HWND button = run_.LauncherButton();
  EXPECT_TRUE(IsVisible(edit));
  EXPECT_TRUE(IsVisible(button));
  // The box starts with the full login address of channel row 10.
  EXPECT_NE(PortalPath(WindowText(edit)), "") << Narrow(WindowText(edit));
}

TEST_F(HandoffTest, PlainAddressIsRequestedFromThePortalAndTheLauncherStays) {
  std::wstring login = WindowText(run_.LauncherEdit());
  std::string path = PortalPath(login);
  ASSERT_NE(path, "") << Narrow(login);
  size_t before = portal_.Count("GET", path);

  ClickButton(run_.LauncherButton());
  portal_.WaitForCount("GET", path, before + 1, kStartTimeout);

  // The before-navigate event ran before the request went out.
  EXPECT_TRUE(IsVisible(run_.Launcher()));
  EXPECT_FALSE(IsVisible(run_.Game()));
}

TEST_F(HandoffTest, LaunchLinkHidesTheLauncherAndTheGameWindowRequestsTheCutUrl) {
  const std::string gamePath = "/game.html?server=1";
  size_t before = portal_.Count("GET", gamePath);

  run_.HandOff(PortalUrl(L"/game.html?server=1"));

  portal_.WaitForCount("GET", gamePath, before + 1, kStartTimeout);
  EXPECT_FALSE(IsVisible(run_.Launcher()));
  EXPECT_TRUE(IsVisible(run_.Game()));
}

TEST_F(HandoffTest, ProbeInAnotherCaseIsNoLaunchLink) {
  // The probe is case-sensitive: with an upper-case L the address is an
  // ordinary one, navigated to and requested, and nothing is handed over.
  // (The bar goes out escaped, so the request is matched by its page.)
  const std::string page = "/lookalike.html";
  size_t before = portal_.CountPage("GET", page);
  run_.OpenInLauncher(PortalUrl(L"/lookalike.html?next=xlient://LoadGame|/game.html"));
  portal_.WaitForPage("GET", page, before + 1, kStartTimeout);

  EXPECT_TRUE(IsVisible(run_.Launcher()));
  EXPECT_FALSE(IsVisible(run_.Game()));
}

TEST_F(HandoffTest, F9BeforeAnyGameChangesNothing) {
  // F9 is the game window's key; before a game was started it does nothing,
  // even though the game window's filter sees every key from the start.
  PostKey(run_.Launcher(), VK_F9);
  std::string path = "/f9-barrier.html";
  size_t before = portal_.Count("GET", path);
  run_.OpenInLauncher(PortalUrl(L"/f9-barrier.html"));
  portal_.WaitForCount("GET", path, before + 1, kStartTimeout);

  EXPECT_TRUE(IsVisible(run_.Launcher()));
  EXPECT_FALSE(IsVisible(run_.Game()));
}

}  // namespace
}  // namespace e2e
