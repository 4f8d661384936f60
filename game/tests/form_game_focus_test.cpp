// Who has the keyboard when a game page completes: the game window gives its
// browser the focus only while it is the active window. Hidden, or behind the
// modal cache dialog, it remembers the browser as its active control and
// gives it the focus when it is activated again.

#include <windows.h>

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "browser/testing/scripted_variants.h"
#include "cache/clean_cache_form.h"
#include "cache/tests/modal_probe.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"
#include "launcher/enter_form.h"
#include "tests/support/message_pump.h"

namespace {

using game::test_support::GameStandIn;

bool InGameBrowser(HWND window) {
  HWND browser = Form2->WebBrowser1->Handle();
  return window != nullptr && (window == browser || IsChild(browser, window) != FALSE);
}

void CompleteAPage() {
  GameStandIn().SetDocument({.title = L"Quorvale S1"});
  GameStandIn().RaiseDocumentComplete(L"http://game.example/play");
  support::PumpPending();
}

class GameFocus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Form2->NavigateGame(std::wstring(L"http://game.example/play"), {});
  }
  void TearDown() override { EXPECT_TRUE(app::test_support::ReportedErrors().empty()); }

  static void GameInFront() {
    Form1->Hide();
    Form2->Show();
    ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
    Form2->BringToFront();
    support::PumpPending();
    ASSERT_EQ(GetActiveWindow(), Form2->Handle());
  }
};

TEST_F(GameFocus, ACompletionWhileTheGameWindowIsActiveFocusesTheBrowser) {
  ASSERT_NO_FATAL_FAILURE(GameInFront());
  SetFocus(Form2->Panel2->Handle());
  ASSERT_FALSE(InGameBrowser(GetFocus()));

  CompleteAPage();

  EXPECT_TRUE(InGameBrowser(GetFocus()));
}

TEST_F(GameFocus, ACompletionWhileTheGameWindowIsHiddenLeavesTheFocusWhereItIs) {
  Form2->Hide();
  Form1->Show();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), false));
  Form1->BringToFront();
  Form1->Edit1->SetFocus();
  ASSERT_EQ(GetFocus(), Form1->Edit1->Handle());

  CompleteAPage();

  EXPECT_EQ(GetFocus(), Form1->Edit1->Handle());
  EXPECT_EQ(GetActiveWindow(), Form1->Handle());
  EXPECT_EQ(IsWindowVisible(Form2->Handle()), FALSE);
}

TEST_F(GameFocus, ACompletionBehindTheDialogLeavesTheFocusInItsEditBox) {
  ASSERT_NO_FATAL_FAILURE(GameInFront());
  SetFocus(Form2->Panel2->Handle());
  Form3->SetPopupParent(Form2);
  cache::test_support::InsideModalLoop probe;
  HWND focusAfterCompletion = nullptr;
  bool browserWasActiveControl = false;
  probe.Open(
      [&] {
        Form3->Edit1->SetFocus();
        CompleteAPage();
        focusAfterCompletion = GetFocus();
        browserWasActiveControl = Form2->ActiveControl() == Form2->WebBrowser1;
      },
      WM_CLOSE, 0);
  EXPECT_EQ(focusAfterCompletion, Form3->Edit1->Handle());
  EXPECT_TRUE(browserWasActiveControl);

  // Active again, the game window hands the focus to its browser.
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });
  Form2->BringToFront();
  support::PumpUntil([] { return InGameBrowser(GetFocus()); });
  EXPECT_TRUE(InGameBrowser(GetFocus()));
}

}  // namespace
