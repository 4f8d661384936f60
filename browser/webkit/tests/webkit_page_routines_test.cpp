// The page routines of the WebKit engine on real documents.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "browser/webkit/tests/webkit_test_support.h"
#include "toolkit/text_encoding.h"

namespace browser::webkit_test {
namespace {

// The scroll bars are the classic ones (GTK_OVERLAY_SCROLLING=0), which take
// room from the page's width while they are shown.
TEST_F(WebKitEngineTest, TheLoginPageTurnsDarkAndLosesItsScrollBars) {
  ASSERT_TRUE(Load(portal_.Url("/wd/login")));
  ASSERT_EQ(Evaluate("document.compatMode"), "CSS1Compat");
  // Taller than the view, so its scroll bar shows until it is switched off.
  ASSERT_EQ(Evaluate("document.documentElement.scrollHeight > innerHeight"), "true");
  ASSERT_EQ(Evaluate("innerWidth > document.documentElement.clientWidth"), "true")
      << "no classic scroll bar: run with GTK_OVERLAY_SCROLLING=0";
  // The portal's brown, then the game's dark brown, on the screen itself.
  GtkWidget* view = GTK_WIDGET(engine_->View());
  EXPECT_TRUE(PumpUntil([&] { return ScreenColourAtMiddle(view) == 0x3a2a1au; }));

  engine_->RunScript(L"document.body.style.backgroundColor='#0e0905';");
  engine_->HidePageScrollbars();
  EXPECT_TRUE(PumpUntil([&] { return ScreenColourAtMiddle(view) == 0x0e0905u; }));

  EXPECT_EQ(Evaluate("getComputedStyle(document.documentElement).overflow"), "hidden");
  EXPECT_EQ(Evaluate("document.body.style.overflow"), "");
  EXPECT_EQ(Evaluate("document.body.style.backgroundColor"), "rgb(14, 9, 5)");
  EXPECT_EQ(Evaluate("document.documentElement.scrollHeight > innerHeight"), "true");
  EXPECT_EQ(Evaluate("innerWidth == document.documentElement.clientWidth"), "true");
}

// A page without a doctype is read in quirks mode, where the body scrolls.
TEST_F(WebKitEngineTest, AQuirksModePageLosesTheBodysScrollBars) {
  const std::wstring url = portal_.Url("/quirks");
  const std::string page = "<html><body><div style='height:2000px'>q</div></body></html>";
  webkit_web_view_load_html(engine_->View(), page.c_str(), tk::Utf8FromWide(url).c_str());
  ASSERT_TRUE(PumpUntil([&] { return events_.Count(RecordedEvent::kDocumentComplete, url) == 1; }));
  ASSERT_EQ(Evaluate("document.compatMode"), "BackCompat");

  engine_->HidePageScrollbars();

  EXPECT_EQ(Evaluate("document.body.style.overflow"), "hidden");
  EXPECT_EQ(Evaluate("document.documentElement.style.overflow"), "");
  EXPECT_EQ(Evaluate("innerWidth == document.documentElement.clientWidth"), "true");
}

struct TitleCase {
  const char* path;
  std::wstring title;
};

// The game window styles its page when the page has loaded, and takes the
// title for its caption then.
TEST_F(WebKitEngineTest, StylingAPageAsItCompletesGivesItsTitle) {
  const std::vector<TitleCase> cases = {
      {"/game.html?server=2", L"Quorvale - 第2区"},
      {"/game.html?server=3", L"Quorvale - 第3区"},
      {"/wd/login", L"Quorvale 登录"},
      {"/link/page", L"Quorvale /link/page"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.path);
    std::optional<std::wstring> title;
    events_.onDocumentComplete = [&](const std::wstring& /*url*/) {
      title = engine_->StyleGamePage();
    };
    ASSERT_TRUE(Load(portal_.Url(c.path)));
    EXPECT_EQ(title, c.title);
  }
}

TEST_F(WebKitEngineTest, StylingTheGamePageRemovesItsBorder) {
  ASSERT_TRUE(Load(portal_.Url("/game.html?server=2")));
  const std::string border =
      "getComputedStyle(document.body).borderTopStyle + ' ' +"
      " getComputedStyle(document.body).borderTopWidth";
  ASSERT_EQ(Evaluate(border), "solid 4px");

  engine_->StyleGamePage();

  EXPECT_EQ(Evaluate(border), "none 0px");
  EXPECT_EQ(Evaluate("document.body.style.borderWidth"), "");
}

// A title the page's script sets after the load is the one given then.
TEST_F(WebKitEngineTest, StylingGivesATitleTheScriptChanged) {
  ASSERT_TRUE(Load(portal_.Url("/game.html?server=2")));
  engine_->RunScript(L"document.title = 'Quorvale - 第2区 (满)';");
  ASSERT_EQ(Evaluate("document.title"), "Quorvale - 第2区 (满)");
  EXPECT_TRUE(PumpUntil([&] {
    return engine_->StyleGamePage() == std::optional<std::wstring>(L"Quorvale - 第2区 (满)");
  }));
}

TEST_F(WebKitEngineTest, WithoutAPageTheRoutinesDoNothing) {
  EXPECT_EQ(engine_->StyleGamePage(), std::nullopt);
  engine_->RunScript(L"location.href = 'about:blank#ran';");
  engine_->HidePageScrollbars();
  EXPECT_EQ(engine_->LocationURL(), L"");
  // The engine still loads the first page as any other.
  ASSERT_TRUE(Load(portal_.Url("/wd/login")));
  EXPECT_EQ(events_.Count(RecordedEvent::kBeforeNavigate2), 1);
}

}  // namespace
}  // namespace browser::webkit_test
