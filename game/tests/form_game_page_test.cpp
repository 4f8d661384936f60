// The game page on the game window's browser stand-in: the launcher's
// handoff through NavigateGame, the presentation of every completed
// document, the reload, and F9 once a game runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "app/tests/form_test_support.h"
#include "browser/testing/scripted_variants.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"
#include "tests/support/message_pump.h"

namespace {

using browser::OleVariant;
using browser::ScriptedDocument;
using browser::ScriptedPart;
using browser::ScriptedStyleWrite;
using game::test_support::GameStandIn;

constexpr std::array<std::uint8_t, 9> kPostData = {'s', 'e', 'r', 'v', 'e', 'r', '=', '1', 0};

class GamePage : public ::testing::Test {
 protected:
  void SetUp() override {
    Form2->Show();
    ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  }
  void TearDown() override {
    EXPECT_EQ(GameStandIn().OverReleases(), 0);
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  }

  // The launcher's handoff, with the intercepted navigation's arguments.
  static void Launch(const std::wstring& url) {
    Form2->NavigateGame(
        url, {.flags = 0x40,
              .targetFrameName = std::wstring(L"_self"),
              .postData = std::vector<std::uint8_t>(kPostData.begin(), kPostData.end()),
              .headers = std::wstring(L"Content-Type: application/x-www-form-urlencoded\r\n")});
  }

  static void Complete(const ScriptedDocument& document) {
    GameStandIn().SetDocument(document);
    GameStandIn().RaiseDocumentComplete(L"http://game.example/play");
  }
};

TEST_F(GamePage, NavigateGameStartsTheGameAndPassesTheArgumentsOn) {
  const size_t before = GameStandIn().Navigations().size();
  Launch(L"http://game.example/play?s=1");
  EXPECT_TRUE(Form2->GameStarted());
  ASSERT_EQ(GameStandIn().Navigations().size(), before + 1);
  const browser::ScriptedNavigation& n = GameStandIn().Navigations().back();
  EXPECT_EQ(n.url, L"http://game.example/play?s=1");
  ASSERT_TRUE(n.flags && n.targetFrameName && n.postData && n.headers);
  ASSERT_EQ(n.flags->Type(), VT_I4);
  EXPECT_EQ(V_I4(n.flags->Get()), 0x40);
  EXPECT_EQ(browser::VariantToString(*n.targetFrameName->Get()), L"_self");
  EXPECT_EQ(n.postData->Type(), VT_ARRAY | VT_UI1);
  EXPECT_EQ(browser::scripted::BytesOf(*n.postData->Get()),
            std::vector<std::uint8_t>(kPostData.begin(), kPostData.end()));
  EXPECT_EQ(browser::VariantToString(*n.headers->Get()),
            L"Content-Type: application/x-www-form-urlencoded\r\n");
}

TEST_F(GamePage, EveryCompletedDocumentIsPresented) {
  Launch(L"http://game.example/play");
  browser::ScriptedBrowser& browser = GameStandIn();
  SetFocus(Form2->Panel2->Handle());
  const long baseline = browser.LiveReferences();
  Complete({.title = L"Quorvale S1"});

  EXPECT_EQ(browser.Visible(), std::optional<bool>(true));
  EXPECT_EQ(browser.StyleWrites(ScriptedPart::spRootStyle),
            (std::vector<ScriptedStyleWrite>{{L"overflow", L"hidden"}}));
  EXPECT_EQ(
      browser.StyleWrites(ScriptedPart::spBodyStyle),
      (std::vector<ScriptedStyleWrite>{{L"border", L"none"}, {L"borderWidth", std::nullopt}}));
  HWND focus = GetFocus();
  EXPECT_TRUE(focus == Form2->WebBrowser1->Handle() ||
              IsChild(Form2->WebBrowser1->Handle(), focus) != FALSE);
  EXPECT_EQ(Form2->Label1->Caption(), L"Quorvale S1");
  EXPECT_EQ(browser.LiveReferences(), baseline);

  // A frame of the same page completes: the top-level document again.
  browser.RaiseDocumentComplete(L"http://game.example/frame");
  EXPECT_EQ(Form2->Label1->Caption(), L"Quorvale S1");
  EXPECT_EQ(browser.StyleWrites(ScriptedPart::spBodyStyle).size(), 4U);
  EXPECT_EQ(browser.LiveReferences(), baseline);
}

// Pages the presentation must cope with; the label follows the title
// whenever there is an HTML document.
struct PageCase {
  const char* what = "";
  std::optional<ScriptedDocument> document;  // none: the browser holds no document
  std::optional<std::wstring> label;         // none: the label keeps its text
  size_t bodyStyleWrites = 0;
};

TEST_F(GamePage, PresentationCopesWithEveryKindOfPage) {
  Launch(L"http://game.example/play");
  const PageCase cases[] = {
      {"no body", ScriptedDocument{.body = false, .title = L"No body"}, L"No body", 0},
      {"no body style", ScriptedDocument{.bodyStyle = false, .title = L"Bare"}, L"Bare", 0},
      {"quirks page", ScriptedDocument{.compatMode = L"BackCompat", .title = L"Quirks"}, L"Quirks",
       3},
      {"empty title", ScriptedDocument{.title = L""}, L"", 2},
      {"not HTML", ScriptedDocument{.html = false, .title = L"Hidden"}, std::nullopt, 0},
      {"no document", std::nullopt, std::nullopt, 0},
  };
  browser::ScriptedBrowser& browser = GameStandIn();
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.what);
    Form2->Label1->SetCaption(L"before");
    browser.SetVisible(false);
    if (c.document) {
      browser.SetDocument(*c.document);
    } else {
      browser.ClearDocument();
    }
    const long baseline = browser.LiveReferences();
    browser.RaiseDocumentComplete(L"http://game.example/play");
    EXPECT_EQ(browser.Visible(), std::optional<bool>(true));
    EXPECT_EQ(Form2->Label1->Caption(), c.label.value_or(L"before"));
    EXPECT_EQ(browser.StyleWrites(ScriptedPart::spBodyStyle).size(), c.bodyStyleWrites);
    EXPECT_EQ(browser.LiveReferences(), baseline);
  }
}

TEST_F(GamePage, TitleComesThroughTheAnsiCodePage) {
  Launch(L"http://game.example/play");
  CPINFOEXW info{};
  ASSERT_TRUE(GetCPInfoExW(CP_ACP, 0, &info));
  ASSERT_EQ(info.MaxCharSize, 1U) << "a single-byte ANSI code page is assumed";
  wchar_t replacement = 0;
  MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(info.DefaultChar), 1, &replacement,
                      1);
  // U+2603 and U+4E2D are in no single-byte code page and have no best fit.
  Complete({.title = L"Quorvale \u2603 \u4E2D!"});
  EXPECT_EQ(Form2->Label1->Caption(),
            std::wstring(L"Quorvale ") + replacement + L" " + replacement + L"!");
}

// The part of the title label that its panel shows, in screen coordinates.
RECT VisibleTitle() {
  const tk::TLabel& label = *Form2->Label1;
  POINT origin{0, 0};
  ClientToScreen(Form2->Panel4->Handle(), &origin);
  const int bottom = std::min(Form2->Panel4->ClientHeight(), label.Top() + label.Height());
  return {origin.x + label.Left(), origin.y + label.Top(), origin.x + Form2->Panel4->ClientWidth(),
          origin.y + bottom};
}

// Pixels of the label's light text colour.
size_t TextPixels(const game::test_support::ScreenPixels& shown) {
  return static_cast<size_t>(std::count_if(shown.rgb.begin(), shown.rgb.end(), [](DWORD c) {
    return ((c >> 16) & 0xFF) > 0xC0 && ((c >> 8) & 0xFF) > 0xC0;
  }));
}

TEST_F(GamePage, AMillionCharacterTitleIsHeldWholeAndShownFromItsStart) {
  Launch(L"http://game.example/play");
  std::wstring title = L"Quorvale ";
  title.resize(1000000, L'W');
  title.back() = L'!';

  // First a title with the same start, long enough to fill what the panel
  // shows of the label.
  const std::wstring start = title.substr(0, 200);
  Complete({.title = start});
  ASSERT_EQ(Form2->Label1->Caption(), start);
  const RECT area = VisibleTitle();
  ASSERT_GT(area.right - area.left, 50);
  game::test_support::ScreenPixels startShown;
  support::PumpUntil([&] {
    startShown = game::test_support::ReadScreen(area);
    return TextPixels(startShown) > 0;
  });
  ASSERT_GT(TextPixels(startShown), 0U) << "the title is drawn";
  // An empty title clears the label, so what follows is drawn anew.
  Complete({.title = L""});
  support::PumpUntil([&] { return TextPixels(game::test_support::ReadScreen(area)) == 0; });
  ASSERT_EQ(TextPixels(game::test_support::ReadScreen(area)), 0U);

  Complete({.title = title});
  EXPECT_TRUE(Form2->Label1->Caption() == title)
      << "the label holds " << Form2->Label1->Caption().size() << " characters";
  // The same pixels: its start, and nothing of the rest wrapped over it.
  support::PumpUntil([&] { return game::test_support::ReadScreen(area).rgb == startShown.rgb; });
  EXPECT_TRUE(game::test_support::ReadScreen(area).rgb == startShown.rgb);

  // The window goes on: the next page's title replaces it.
  Complete({.title = L"Quorvale S2"});
  EXPECT_EQ(Form2->Label1->Caption(), L"Quorvale S2");
  support::PumpPending();
}

TEST_F(GamePage, RefreshAfterAPostNavigatesWithoutThePostData) {
  Launch(L"http://game.example/login");
  GameStandIn().SetLocationURL(L"http://game.example/after-post");
  Form2->N1Click(nullptr);
  const browser::ScriptedNavigation& n = GameStandIn().Navigations().back();
  EXPECT_EQ(n.url, L"http://game.example/after-post");
  EXPECT_FALSE(n.flags || n.targetFrameName || n.postData || n.headers);
}

TEST_F(GamePage, F9HidesToTheTrayAndBringsTheWindowBack) {
  Launch(L"http://game.example/play");
  ASSERT_FALSE(Form2->TrayIcon1->Visible());
  RECT before{};
  GetWindowRect(Form2->Handle(), &before);

  game::test_support::ShowWatcher watcher;
  game::test_support::PostKeyDown(Form2->Handle(), VK_F9);
  EXPECT_TRUE(game::test_support::WaitVisible(Form2->Handle(), false));
  EXPECT_TRUE(Form2->TrayIcon1->Visible());

  // Aimed at the hidden window, as the key arrives wherever the focus is.
  game::test_support::PostKeyDown(Form2->Handle(), VK_F9);
  EXPECT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  EXPECT_FALSE(Form2->TrayIcon1->Visible());
  // The window goes before the icon comes, and comes before the icon goes.
  EXPECT_EQ(watcher.Steps(),
            (std::vector<game::test_support::ShowStep>{{false, false}, {true, true}}));
  RECT after{};
  GetWindowRect(Form2->Handle(), &after);
  EXPECT_TRUE(EqualRect(&before, &after));
}

}  // namespace
