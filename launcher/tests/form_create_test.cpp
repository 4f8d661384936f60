// What the launcher did while it was created, for this program's channel:
// the navigations, the test controls, and where the browser waits.

#include <gtest/gtest.h>

#include "launcher/channel_id.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "toolkit/application.h"

namespace {

using launcher::test_support::ExpectedRowOf;
using launcher::test_support::StandIn;

// The state right after start-up, taken before any test of the program runs
// (other tests of the same program navigate and report errors).
struct AfterCreation : testing::Environment {
  void SetUp() override {
    errors = app::test_support::ReportedErrors();
    navigations = StandIn(Form1->WebBrowser1).Navigations();
  }
  std::vector<std::wstring> errors;
  std::vector<browser::ScriptedNavigation> navigations;
};
AfterCreation* const afterCreation =
    dynamic_cast<AfterCreation*>(testing::AddGlobalTestEnvironment(new AfterCreation));

TEST(LauncherCreation, TookTheBuildsChannelWithoutError) {
  EXPECT_EQ(ChannelId, kBuildChannelId);
  EXPECT_TRUE(afterCreation->errors.empty());
}

TEST(LauncherCreation, NavigatesToBlankThenToTheRowsLoginPage) {
  std::vector<std::wstring> expected{L"about:blank"};
  if (auto row = ExpectedRowOf(kBuildChannelId)) expected.push_back(row->login);

  std::vector<std::wstring> urls;
  for (const auto& navigation : afterCreation->navigations) {
    urls.push_back(navigation.url);
    // The launcher's own navigations carry no other argument.
    EXPECT_FALSE(navigation.flags || navigation.targetFrameName || navigation.postData ||
                 navigation.headers);
  }
  EXPECT_EQ(urls, expected);
}

// Position and size are all the launcher sets on its browser.
TEST(LauncherCreation, LeavesTheBrowsersOwnVisibilityAlone) {
  EXPECT_FALSE(StandIn(Form1->WebBrowser1).Visible().has_value());
}

TEST(LauncherCreation, TestControlsShowOnlyInTheTestRow) {
  auto row = ExpectedRowOf(kBuildChannelId);
  bool shown = row && row->testControls;
  for (tk::TWinControl* control : {static_cast<tk::TWinControl*>(Form1->Edit1),
                                   static_cast<tk::TWinControl*>(Form1->Button1)}) {
    EXPECT_EQ(control->Visible(), shown);
    EXPECT_EQ(launcher::test_support::HasVisibleStyle(control->Handle()), shown);
  }
}

TEST(LauncherCreation, OnlyTheRowThatAsksForItParksTheBrowser) {
  auto row = ExpectedRowOf(kBuildChannelId);
  if (row && row->hideBrowserUntilLoaded) GTEST_SKIP() << "the parked browser has its own test";
  EXPECT_EQ(Form1->WebBrowser1->Left(), -3);
  EXPECT_EQ(launcher::test_support::BoundsInParent(Form1->WebBrowser1->Handle()).left, -3);
}

// The black panel shows until a document completes; a failing restyle keeps
// the browser parked, the next completed document, even a blank one, brings
// it back.
TEST(LauncherCreation, AParkedBrowserComesBackWithTheFirstCompletedDocument) {
  auto row = ExpectedRowOf(kBuildChannelId);
  if (!row || !row->hideBrowserUntilLoaded) GTEST_SKIP() << "this row does not park the browser";
  browser::ScriptedBrowser& standIn = StandIn(Form1->WebBrowser1);
  HWND window = Form1->WebBrowser1->Handle();
  ASSERT_EQ(Form1->WebBrowser1->Left(), -1000);
  EXPECT_EQ(launcher::test_support::BoundsInParent(window).left, -1000);
  EXPECT_EQ(launcher::test_support::BoundsInParent(window).top, -3);

  browser::ScriptedDocument quirks;
  quirks.compatMode = L"BackCompat";
  standIn.SetDocument(quirks);
  standIn.RefuseProperty(browser::ScriptedPart::spBodyStyle, L"overflow", E_ACCESSDENIED);
  size_t errors = app::test_support::ReportedErrors().size();
  standIn.RaiseDocumentComplete(row->login);
  EXPECT_EQ(app::test_support::ReportedErrors().size(), errors + 1);
  EXPECT_EQ(standIn.Scripts().size(), 1U);  // the background came first
  EXPECT_EQ(Form1->WebBrowser1->Left(), -1000);
  EXPECT_EQ(launcher::test_support::BoundsInParent(window).left, -1000);

  standIn.SetDocument({});
  standIn.RaiseDocumentComplete(L"about:blank");
  EXPECT_EQ(app::test_support::ReportedErrors().size(), errors + 1);
  EXPECT_EQ(Form1->WebBrowser1->Left(), -3);
  EXPECT_EQ(launcher::test_support::BoundsInParent(window).left, -3);
  EXPECT_EQ(launcher::test_support::BoundsInParent(window).top, -3);
}

}  // namespace
