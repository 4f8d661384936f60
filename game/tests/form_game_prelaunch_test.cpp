// The game window before a launch: its filter already serves the whole
// application (F5 reloads the hidden game browser, F9 waits for a game, Enter
// and Ctrl+N), and completed documents are not presented. The last suite
// starts the game with a refused navigation.

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "app/tests/reference_balance.h"
#include "browser/testing/scripted_variants.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"
#include "launcher/enter_form.h"
#include "toolkit/win32/native_message.h"

namespace {

using game::test_support::GameStandIn;
using game::test_support::KeyDownRecorder;
using game::test_support::PostKeyDown;

class BeforeALaunch : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Form2->GameStarted()); }
  // The filter's look at the game browser (its in-place object included) and
  // the reload give back every reference they take.
  void TearDown() override {
    EXPECT_FALSE(Form2->GameStarted());
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
    balance_.Expect();
  }

  app::test_support::ReferenceBalance balance_{&GameStandIn()};

  // Builds a native WM_KEYDOWN for the target window, with an lParam of 1 for a repeat count of
  // one. It hands this straight to the form's application filter AEMessage and returns whether the
  // filter marked it handled, so the filter's decision is checked without any message being
  // posted.
  static bool Filtered(HWND target, WPARAM key) {
    tk::TMsg msg = tk::FromNativeMsg(MSG{target, WM_KEYDOWN, key, 1, 0, {}});
    bool handled = false;
    Form2->AEMessage(msg, handled);
    return handled;
  }
};

// With no game started, DocumentComplete presents nothing: the browser stays hidden, the label
// keeps its initial three spaces, neither style is written, and no reference is left held.
TEST_F(BeforeALaunch, ACompletedDocumentIsNotPresented) {
  browser::ScriptedBrowser& browser = GameStandIn();
  browser.SetDocument({.title = L"Not yet"});
  const long baseline = browser.LiveReferences();
  browser.RaiseDocumentComplete(L"http://portal.example/");
  EXPECT_EQ(browser.Visible(), std::optional<bool>(false));
  EXPECT_EQ(Form2->Label1->Caption(), L"   ");
  EXPECT_TRUE(browser.StyleWrites(browser::ScriptedPart::spRootStyle).empty());
  EXPECT_TRUE(browser.StyleWrites(browser::ScriptedPart::spBodyStyle).empty());
  EXPECT_EQ(browser.LiveReferences(), baseline);
}

// F5 is posted to the launcher's window, yet it is the game browser that navigates once to its own
// current location. The launcher never receives the key and does not navigate.
TEST_F(BeforeALaunch, F5AtTheLauncherReloadsTheGameBrowserAndIsSwallowed) {
  browser::ScriptedBrowser& game = GameStandIn();
  game.SetLocationURL(L"http://game.example/where-it-is");
  const size_t gameNavigations = game.Navigations().size();
  auto& launcher = dynamic_cast<browser::ScriptedBrowser&>(Form1->WebBrowser1->Host());
  const size_t launcherNavigations = launcher.Navigations().size();
  KeyDownRecorder atLauncher(Form1->Handle());

  PostKeyDown(Form1->Handle(), VK_F5);

  ASSERT_EQ(game.Navigations().size(), gameNavigations + 1);
  const browser::ScriptedNavigation& reload = game.Navigations().back();
  EXPECT_EQ(reload.url, L"http://game.example/where-it-is");
  // All four optional arguments are absent, so this is a plain navigation and not a replay of a
  // launch handoff.
  EXPECT_FALSE(reload.flags || reload.targetFrameName || reload.postData || reload.headers);
  EXPECT_FALSE(atLauncher.Got(VK_F5));
  EXPECT_EQ(launcher.Navigations().size(), launcherNavigations);
  // The reloaded page completes, still not presented.
  game.RaiseDocumentComplete(L"http://game.example/where-it-is");
  EXPECT_EQ(game.Visible(), std::optional<bool>(false));
}

// Without a game, F9 is not handled: the filter reports it unhandled, the launcher receives it,
// and both the tray icon and the game window stay hidden.
TEST_F(BeforeALaunch, F9WaitsForAGameAndTheKeyGoesOn) {
  KeyDownRecorder atLauncher(Form1->Handle());
  PostKeyDown(Form1->Handle(), VK_F9);
  EXPECT_TRUE(atLauncher.Got(VK_F9));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  EXPECT_EQ(IsWindowVisible(Form2->Handle()), FALSE);
  EXPECT_FALSE(Filtered(Form1->Handle(), VK_F9));
}

TEST_F(BeforeALaunch, EnterIntoTheGameBrowserPasses) {
  HWND page = Form2->WebBrowser1->BrowserWindow();
  // Enter aimed at the game browser's window is left unhandled by the filter and is delivered
  // there.
  EXPECT_FALSE(Filtered(page, VK_RETURN));
  KeyDownRecorder inPage(page);
  PostKeyDown(page, VK_RETURN);
  EXPECT_TRUE(inPage.Got(VK_RETURN));
}

TEST_F(BeforeALaunch, CtrlNIsSwallowedOnlyInTheGameBrowser) {
  HWND page = Form2->WebBrowser1->BrowserWindow();
  // Ctrl stays held for the scope of ctrl, so 'N' arrives as Ctrl+N. The filter handles it only
  // when it targets the game browser's window, and the posted keys confirm this.
  game::test_support::CtrlHeld ctrl;
  EXPECT_TRUE(Filtered(page, 'N'));
  EXPECT_FALSE(Filtered(Form1->Handle(), 'N'));

  KeyDownRecorder inPage(page);
  KeyDownRecorder atLauncher(Form1->Handle());
  PostKeyDown(page, 'N');
  PostKeyDown(Form1->Handle(), 'N');
  EXPECT_FALSE(inPage.Got('N'));
  EXPECT_TRUE(atLauncher.Got('N'));
}

TEST_F(BeforeALaunch, KeysOtherThanTheWindowsOwnReachTheLauncher) {
  KeyDownRecorder atLauncher(Form1->Handle());
  PostKeyDown(Form1->Handle(), 'A');
  EXPECT_TRUE(atLauncher.Got('A'));
}

// Runs after the suite above: it starts the game.
TEST(TheLaunch, ARefusedGameNavigationRaisesAndStillStartsTheGame) {
  ASSERT_FALSE(Form2->GameStarted());
  GameStandIn().RefuseOperation(browser::ScriptedOperation::soNavigate, E_ACCESSDENIED);
  EXPECT_THROW(Form2->NavigateGame(std::wstring(L"http://game.example/play"), {}), tk::Exception);
  EXPECT_TRUE(Form2->GameStarted());
}

}  // namespace
