// Start-up when the launcher's creation handler fails: its browser refuses the
// first navigation. The failure is shown once and start-up goes on: the
// launcher is shown, the cache dialog and the game window are made, and the
// message loop runs.

#include <windows.h>

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "cache/clean_cache_form.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"
#include "tests/support/message_pump.h"
#include "toolkit/application.h"

namespace {

TEST(LauncherCreationFailure, IsShownOnceAndStartUpGoesOn) {
  EXPECT_EQ(app::test_support::ReportedErrors().size(), 1U);

  ASSERT_NE(Form1, nullptr);
  EXPECT_TRUE(Form1->Visible());
  EXPECT_NE(IsWindowVisible(Form1->Handle()), FALSE);
  EXPECT_EQ(tk::Application->MainForm(), Form1);
  ASSERT_NE(Form3, nullptr);
  EXPECT_TRUE(Form3->HandleAllocated());
  ASSERT_NE(Form2, nullptr);
  EXPECT_TRUE(Form2->HandleAllocated());
  // The game window's creation ran after the failure: its filter is in force.
  EXPECT_EQ(tk::Application->OnMessage.Receiver(), Form2);
}

TEST(LauncherCreationFailure, TheMessageLoopRunsOn) {
  // A close of the cache dialog's window handled by the application's loop.
  Form3->Show();
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) != FALSE; });
  PostMessageW(Form3->Handle(), WM_CLOSE, 0, 0);
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });
  EXPECT_EQ(IsWindowVisible(Form3->Handle()), FALSE);
  EXPECT_EQ(app::test_support::ReportedErrors().size(), 1U) << "nothing more went wrong";
}

}  // namespace
