// Launch links that are odd as text, raised on the launcher's browser: very
// long, holding a NUL, holding unpaired UTF-16 surrogates. Each is narrowed to
// the ANSI code page, matched and cut like any other link, and hands on what
// the launch rules make of it; no error, and the windows and browsers are left
// as after any launch.

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser/testing/scripted_variants.h"
#include "game/game_form.h"
#include "launcher/channel_id.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "tests/support/message_pump.h"

namespace {

using namespace std::string_literals;
using browser::OleVariant;
using browser::ScriptedBrowser;
using launcher::test_support::StandIn;
using launcher::test_support::WaitForVisibility;

constexpr size_t kLongLink = 100000;

launcher::LaunchRule RuleOfThisChannel() {
  auto row = launcher::test_support::ExpectedRowOf(kBuildChannelId);
  return row ? row->rule : launcher::lrLoadGameLink;
}

bool IsSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDFFF;
}

class OddLaunchLinks : public testing::Test {
 protected:
  void SetUp() override {
    CPINFO info{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
    // Expected values below count one byte for every character: ASCII, and
    // the default character in place of each lone surrogate.
    if (GetACP() == CP_UTF8 || info.DefaultChar[1] != 0) {
      GTEST_SKIP() << "code page " << GetACP() << " has no one-byte default character";
    }
    defaultChar_ = static_cast<wchar_t>(static_cast<unsigned char>(info.DefaultChar[0]));
    ASSERT_NO_FATAL_FAILURE(launcher::test_support::LauncherInFront(baseline_));
  }

  // A launch link of this channel's rule around `gameUrl`, led by `lead`
  // (one character in front of the load-game probe; anything in front of the
  // token).
  std::wstring LinkTo(const std::wstring& gameUrl, const std::wstring& lead = L"x") const {
    if (rule_ == launcher::lrProductToken)
      return lead + L"http://127.0.0.1:18731/play/qrvl/" + gameUrl;
    return lead + L"lient://loadgame|" + gameUrl;
  }

  // What the rules hand on for `link`: the link through the code page, each
  // lone surrogate becoming the default character; with the load-game rule
  // only from its 19th character on.
  std::wstring GameUrlOf(const std::wstring& link) const {
    std::wstring narrowed = link;
    for (wchar_t& c : narrowed) {
      if (IsSurrogate(c)) c = defaultChar_;
    }
    if (rule_ == launcher::lrProductToken) return narrowed;
    return narrowed.size() < 19 ? std::wstring() : narrowed.substr(18);
  }

  browser::ScriptedBeforeNavigateOutcome BeforeNavigate(const std::wstring& url) {
    return launcher_.RaiseBeforeNavigate2(*OleVariant(url).Get(), *flags_.Get(), *target_.Get(),
                                          *postData_.Get(), *headers_.Get());
  }

  // The launch went through exactly once, with `gameUrl` and the other four
  // arguments unchanged, and nothing went wrong on the way.
  void ExpectLaunched(const browser::ScriptedBeforeNavigateOutcome& outcome,
                      const std::wstring& gameUrl) {
    EXPECT_EQ(app::test_support::ReportedErrors().size(), baseline_.errors);
    EXPECT_TRUE(WaitForVisibility(Form1->Handle(), false));
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_NE(IsWindowVisible(Form2->Handle()), FALSE);
    EXPECT_TRUE(Form2->GameStarted());

    EXPECT_EQ(launcher_.StopCount() - baseline_.launcherStops, 1);
    std::vector<std::wstring> ownUrls;
    for (size_t i = baseline_.launcherNavigations; i < launcher_.Navigations().size(); ++i) {
      ownUrls.push_back(launcher_.Navigations()[i].url);
    }
    EXPECT_EQ(ownUrls, rule_ == launcher::lrLoadGameLink ? std::vector<std::wstring>{L"about:blank"}
                                                         : std::vector<std::wstring>{});

    ASSERT_EQ(game_.Navigations().size(), baseline_.gameNavigations + 1);
    const browser::ScriptedNavigation& n = game_.Navigations().back();
    EXPECT_EQ(n.url.size(), gameUrl.size());
    EXPECT_TRUE(n.url == gameUrl) << "the game URL differs";
    ASSERT_TRUE(n.flags && n.targetFrameName && n.postData && n.headers);
    EXPECT_EQ(V_I4(n.flags->Get()), 0x40);
    EXPECT_EQ(browser::VariantToString(*n.targetFrameName->Get()), L"_self");
    EXPECT_EQ(browser::scripted::BytesOf(*n.postData->Get()), postBytes_);
    EXPECT_EQ(browser::VariantToString(*n.headers->Get()), L"X-Qv: 1\r\n");

    EXPECT_EQ(outcome.url.Type(), VT_BSTR);
    EXPECT_TRUE(browser::VariantToString(*outcome.url.Get()) == gameUrl)
        << "the event's URL is not the game URL";
    EXPECT_FALSE(outcome.cancel);
  }

  // Nothing happened at all.
  void ExpectIgnored(const browser::ScriptedBeforeNavigateOutcome& outcome,
                     const std::wstring& url) {
    support::PumpPending();
    EXPECT_EQ(app::test_support::ReportedErrors().size(), baseline_.errors);
    EXPECT_TRUE(Form1->Visible());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(launcher_.StopCount(), baseline_.launcherStops);
    EXPECT_EQ(launcher_.Navigations().size(), baseline_.launcherNavigations);
    EXPECT_EQ(game_.Navigations().size(), baseline_.gameNavigations);
    EXPECT_TRUE(browser::VariantToString(*outcome.url.Get()) == url);
    EXPECT_FALSE(outcome.cancel);
  }

  ScriptedBrowser& launcher_ = StandIn(Form1->WebBrowser1);
  ScriptedBrowser& game_ = StandIn(Form2->WebBrowser1);
  const launcher::LaunchRule rule_ = RuleOfThisChannel();
  wchar_t defaultChar_ = L'?';
  std::vector<uint8_t> postBytes_{'s', '=', '1'};
  OleVariant flags_ = browser::scripted::LongVariant(0x40);
  OleVariant target_{L"_self"};
  OleVariant postData_ = browser::scripted::ByteArrayVariant(postBytes_);
  OleVariant headers_{L"X-Qv: 1\r\n"};
  launcher::test_support::LaunchBaseline baseline_;
};

TEST_F(OddLaunchLinks, AHundredThousandCharacterLinkHandsOnItsWholeGameUrl) {
  std::wstring link = LinkTo(L"http://127.0.0.1:18731/game.html?pad=");
  link.resize(kLongLink, L'a');
  link.back() = L'z';  // the last character is handed on too
  ASSERT_EQ(link.size(), kLongLink);

  const std::wstring expected = GameUrlOf(link);
  EXPECT_EQ(expected.size(), rule_ == launcher::lrLoadGameLink ? kLongLink - 18 : kLongLink);
  EXPECT_EQ(expected.back(), L'z');
  ExpectLaunched(BeforeNavigate(link), expected);
}

TEST_F(OddLaunchLinks, AHundredThousandCharacterUrlWithoutTheLinkChangesNothing) {
  std::wstring url = L"http://127.0.0.1:18731/login.html?pad=";
  url.resize(kLongLink, L'q');  // no "qrvl", no probe
  ExpectIgnored(BeforeNavigate(url), url);
}

TEST_F(OddLaunchLinks, ANulIsTextLikeAnyOtherCharacter) {
  // In front of the probe or token, and inside the game URL: both are kept,
  // and the cut still starts at the 19th character.
  const std::wstring link = LinkTo(L"http://127.0.0.1:18731/game.html?a=1\0b=2"s, L"\0"s);
  ASSERT_EQ(link.find(L'\0'), 0U);
  const std::wstring expected = GameUrlOf(link);
  ASSERT_NE(expected.find(L'\0'), std::wstring::npos);
  ExpectLaunched(BeforeNavigate(link), expected);
}

TEST_F(OddLaunchLinks, ANulInsideTheProbeOrTokenIsNoLaunchLink) {
  const std::wstring url = rule_ == launcher::lrLoadGameLink
                               ? L"xlient://load\0game|http://127.0.0.1:18731/game.html"s
                               : L"http://127.0.0.1:18731/play/qr\0vl/game.html"s;
  ExpectIgnored(BeforeNavigate(url), url);
}

TEST_F(OddLaunchLinks, UnpairedSurrogatesBecomeTheDefaultCharacter) {
  // A lone low surrogate in front, a lone high one, a low and a high one the
  // wrong way round, and a high one at the very end.
  const std::wstring link =
      LinkTo(L"http://127.0.0.1:18731/game/\xD800x\xDC01\xD801y\xDBFF", L"\xDC00");
  const std::wstring expected = GameUrlOf(link);
  ASSERT_EQ(std::count(expected.begin(), expected.end(), defaultChar_),
            rule_ == launcher::lrLoadGameLink ? 4 : 5);
  ExpectLaunched(BeforeNavigate(link), expected);
}

TEST_F(OddLaunchLinks, ASurrogateInsideTheProbeOrTokenIsNoLaunchLink) {
  const std::wstring url = rule_ == launcher::lrLoadGameLink
                               ? L"xlient://load\xD800game|http://127.0.0.1:18731/game.html"
                               : L"http://127.0.0.1:18731/play/qr\xDC00vl/game.html";
  ExpectIgnored(BeforeNavigate(url), url);
}

TEST_F(OddLaunchLinks, AnOrdinaryLaunchStillWorksAfterwards) {
  // Every test before left the windows as a launch leaves them; this one
  // starts from the launcher again and launches as usual.
  const std::wstring link = LinkTo(L"http://127.0.0.1:18731/game.html?server=2");
  ExpectLaunched(BeforeNavigate(link), GameUrlOf(link));
}

}  // namespace
