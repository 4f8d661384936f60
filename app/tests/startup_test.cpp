// Start-up in the test process: the three windows in their order, the game
// window's filter in force, and what the launcher did on creation.

#include <windows.h>

#include <gtest/gtest.h>

#include "app/document_mode.h"
#include "app/tests/form_test_support.h"
#include "browser/testing/scripted_browser.h"
#include "browser/tests/emulation_test_support.h"
#include "cache/clean_cache_form.h"
#include "game/game_form.h"
#include "launcher/channel_id.h"
#include "launcher/enter_form.h"
#include "toolkit/application.h"

namespace {

browser::ScriptedBrowser& Stand_in(browser::TWebBrowser* control) {
  return dynamic_cast<browser::ScriptedBrowser&>(control->Host());
}

TEST(StartupTest, WindowsAreCreatedLauncherDialogGame) {
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form3, nullptr);
  ASSERT_NE(Form2, nullptr);
  EXPECT_EQ(tk::Application->MainForm(), Form1);
  ASSERT_EQ(tk::Application->ComponentCount(), 3);
  EXPECT_EQ(tk::Application->Components(0), Form1);
  EXPECT_EQ(tk::Application->Components(1), Form3);
  EXPECT_EQ(tk::Application->Components(2), Form2);
  EXPECT_TRUE(tk::Application->MainFormOnTaskBar);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

// The main window carries the taskbar button itself: the shell gives one to
// a top-level window with the application-window style.
TEST(StartupTest, TheLauncherWindowCarriesTheTaskbarButton) {
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(Form1->Handle(), GWL_EXSTYLE));
  EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0U);
  EXPECT_EQ(GetWindow(Form1->Handle(), GW_OWNER), nullptr);
  // The dialog is owned by a window on the taskbar, so it has no button.
  const auto dialogExStyle = static_cast<DWORD>(GetWindowLongPtrW(Form3->Handle(), GWL_EXSTYLE));
  EXPECT_EQ(dialogExStyle & WS_EX_APPWINDOW, 0U);
}

TEST(StartupTest, OnlyTheLauncherIsShown) {
  EXPECT_TRUE(Form1->Visible());
  EXPECT_NE(IsWindowVisible(Form1->Handle()), FALSE);
  EXPECT_FALSE(Form2->Visible());
  EXPECT_EQ(IsWindowVisible(Form2->Handle()), FALSE);
  EXPECT_FALSE(Form3->Visible());
  EXPECT_EQ(IsWindowVisible(Form3->Handle()), FALSE);
}

TEST(StartupTest, TheGameWindowsFilterServesTheWholeRun) {
  EXPECT_EQ(tk::Application->OnMessage.Receiver(), Form2);
}

TEST(StartupTest, TheLauncherTookItsChannelAndNavigated) {
  EXPECT_EQ(ChannelId, kBuildChannelId);
  const auto& navigations = Stand_in(Form1->WebBrowser1).Navigations();
  ASSERT_EQ(navigations.size(), 2U);  // row 0: "about:blank", then its login page, "about:blank"
  EXPECT_EQ(navigations[0].url, L"about:blank");
  EXPECT_EQ(navigations[1].url, L"about:blank");
  EXPECT_TRUE(Form1->Edit1->Visible());
  EXPECT_TRUE(Form1->Button1->Visible());
}

// A build without a document mode leaves the registry alone: nothing holds a
// mode for this program's file name (nothing else in the run uses it). A
// deployment that sets a mode builds this program with it.
TEST(StartupTest, AskedForTheDeploymentsDocumentModeOnly) {
  const auto value = browser::test_support::ReadValue(HKEY_CURRENT_USER, L"" QV_OWN_FILE_NAME);
  if (kBuildDocumentMode == 0) {
    EXPECT_FALSE(value) << "a value exists for " << QV_OWN_FILE_NAME;
  } else {
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->IsDword(kBuildDocumentMode));
  }
}

TEST(StartupTest, TheGameBrowserWaitsHiddenForAGame) {
  EXPECT_EQ(Stand_in(Form2->WebBrowser1).Visible(), std::optional<bool>(false));
  EXPECT_TRUE(Stand_in(Form2->WebBrowser1).Navigations().empty());
  EXPECT_FALSE(Form2->GameStarted());
}

}  // namespace
