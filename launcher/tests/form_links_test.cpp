// The four link buttons of this program's channel: each runs a window.open
// script for its page in the launcher's page, or nothing where the row has
// no such page (row 0, or a channel without a row).

#include <gtest/gtest.h>

#include <optional>

#include "app/tests/reference_balance.h"
#include "controls/MyImage.h"
#include "deployment.h"
#include "launcher/channel_id.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "toolkit/std_controls.h"

namespace {

using launcher::test_support::StandIn;

struct LinkButton {
  const char* name;
  void (TForm1::*handler)(tk::TObject*);
  tk::TPanel* TForm1::*panel;
  controls::TGraphicControl1* TForm1::*button;
  size_t link;  // site, pay, service, forum
};

const LinkButton kButtons[] = {
    {"site", &TForm1::GraphicControl1Click, &TForm1::Btn_YXGW_Panel, &TForm1::GraphicControl12, 0},
    {"pay", &TForm1::GraphicControl13Click, &TForm1::Btn_KSCZ_Panel, &TForm1::GraphicControl13, 1},
    {"service", &TForm1::GraphicControl14Click, &TForm1::Panel2, &TForm1::GraphicControl14, 2},
    {"forum", &TForm1::GraphicControl15Click, &TForm1::Panel3, &TForm1::GraphicControl15, 3},
};

// The script that opens url in a new window; none for an empty link.
std::vector<std::wstring> ScriptsFor(const std::wstring& url, size_t times = 1) {
  if (url.empty()) return {};
  std::wstring script =
      L"window.open('" + url +
      L"','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,"
      L"scrollbars=yes');";
  return std::vector<std::wstring>(times, script);
}

std::wstring LinkOf(const LinkButton& button) {
  auto row = launcher::test_support::ExpectedRowOf(kBuildChannelId);
  return row ? row->links[button.link] : std::wstring();
}

class LauncherLinks : public testing::Test {
 protected:
  // A fresh blank page for every test: scripts are recorded per page.
  void SetUp() override {
    standIn_.SetDocument({});
    errors_ = app::test_support::ReportedErrors().size();
    balance_.emplace(app::test_support::ReferenceBalance{&standIn_});
  }
  void TearDown() override {
    EXPECT_EQ(app::test_support::ReportedErrors().size(), errors_);
    balance_->Expect();
  }

  std::vector<std::wstring> ScriptsRun() const {
    std::vector<std::wstring> codes;
    for (const auto& script : standIn_.Scripts()) {
      EXPECT_EQ(script.language, L"JavaScript");
      codes.push_back(script.code);
    }
    return codes;
  }

  browser::ScriptedBrowser& standIn_ = StandIn(Form1->WebBrowser1);

 private:
  size_t errors_ = 0;
  std::optional<app::test_support::ReferenceBalance> balance_;
};

TEST_F(LauncherLinks, EachHandlerOpensItsPage) {
  size_t navigations = standIn_.Navigations().size();
  for (const LinkButton& button : kButtons) {
    SCOPED_TRACE(button.name);
    standIn_.SetDocument({});
    (Form1->*button.handler)(Form1->*button.button);
    EXPECT_EQ(ScriptsRun(), ScriptsFor(LinkOf(button)));
  }
  // The launcher's own browser stays where it is.
  EXPECT_EQ(standIn_.Navigations().size(), navigations);
}

TEST_F(LauncherLinks, APressAndReleaseOnTheButtonOpensItsPage) {
  for (const LinkButton& button : kButtons) {
    SCOPED_TRACE(button.name);
    standIn_.SetDocument({});
    launcher::test_support::ClickAt((Form1->*button.panel)->Handle(), 65, 30);
    EXPECT_EQ(ScriptsRun(), ScriptsFor(LinkOf(button)));
  }
}

TEST_F(LauncherLinks, EveryClickOpensAnotherWindow) {
  for (const LinkButton& button : kButtons) {
    SCOPED_TRACE(button.name);
    standIn_.SetDocument({});
    (Form1->*button.handler)(nullptr);
    launcher::test_support::ClickAt((Form1->*button.panel)->Handle(), 5, 5);
    EXPECT_EQ(ScriptsRun(), ScriptsFor(LinkOf(button), 2));
  }
}

TEST_F(LauncherLinks, TheShippedRowsForumLink) {
  if (kBuildChannelId != 9) GTEST_SKIP() << "row 9 only";
  const std::wstring url = L"http://" QV_HOST_9_FORUM L"/forum-1488-1.html";
  const std::wstring script = L"window.open('" + url +
                              L"','_blank','channelmode=1,resizable=yes,toolbar=no,menubar=no,"
                              L"titlebar=no,scrollbars=yes');";
  Form1->GraphicControl15Click(Form1->GraphicControl15);
  EXPECT_EQ(ScriptsRun(), std::vector<std::wstring>{script});
}

}  // namespace
