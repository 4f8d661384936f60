// The handoff from the launcher to the game window, by this program's
// channel's launch rule (the load-game link where the channel has no row).

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/reference_balance.h"
#include "browser/testing/scripted_variants.h"
#include "game/game_form.h"
#include "launcher/channel_id.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "tests/support/message_pump.h"

namespace {

using browser::OleVariant;
using browser::ScriptedBrowser;
using launcher::test_support::StandIn;
using launcher::test_support::WaitForVisibility;

launcher::LaunchRule RuleOfThisChannel() {
  auto row = launcher::test_support::ExpectedRowOf(kBuildChannelId);
  return row ? row->rule : launcher::lrLoadGameLink;
}

struct Launch {
  std::wstring link;
  std::wstring game;
};

Launch LaunchFor(launcher::LaunchRule rule, const std::wstring& page) {
  if (rule == launcher::lrProductToken) {
    std::wstring link = L"http://127.0.0.1:18731/play/qrvl/" + page;
    return {link, link};
  }
  return {L"xlient://loadgame|http://127.0.0.1:18731/" + page, L"http://127.0.0.1:18731/" + page};
}

// The other four arguments of a navigation, as a form submission aimed at a
// named frame gives them.
struct Arguments {
  OleVariant flags = browser::scripted::LongVariant(0x140);
  OleVariant target{L"gameFrame"};
  std::vector<uint8_t> bytes{'a', '=', '1', 0x00, 0xFF, '&', 'b', '=', '%', '2', '0'};
  OleVariant postData = browser::scripted::ByteArrayVariant(bytes);
  OleVariant headers{L"Content-Type: application/x-www-form-urlencoded\r\nX-Qv: 7\r\n"};
};

// A frame of the login page: an automation object other than the control.
class FrameObject final : public IDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch)) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--references); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT /*index*/, LCID /*lcid*/, ITypeInfo** info) override {
    *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID /*iid*/, LPOLESTR* /*names*/, UINT /*count*/,
                                          LCID /*lcid*/, DISPID* /*ids*/) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID /*id*/, REFIID /*iid*/, LCID /*lcid*/, WORD /*flags*/,
                                   DISPPARAMS* /*params*/, VARIANT* /*result*/,
                                   EXCEPINFO* /*error*/, UINT* /*argument*/) override {
    return DISP_E_MEMBERNOTFOUND;
  }

  long references = 1;  // the test's own
};

class LauncherLaunch : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(launcher::test_support::LauncherInFront(baseline_));
    balance_.emplace(app::test_support::ReferenceBalance{&launcher_, &game_});
  }
  // The navigation handlers give back every reference they take, whatever
  // they decide.
  void TearDown() override {
    if (balance_) balance_->Expect();
  }

  // Every test starts with the launcher in front.

  browser::ScriptedBeforeNavigateOutcome BeforeNavigate(const std::wstring& url,
                                                        IDispatch* frame = nullptr) {
    return launcher_.RaiseBeforeNavigate2(*OleVariant(url).Get(), *args_.flags.Get(),
                                          *args_.target.Get(), *args_.postData.Get(),
                                          *args_.headers.Get(), frame);
  }

  std::vector<std::wstring> LauncherNavigations() const {
    std::vector<std::wstring> urls;
    const auto& all = launcher_.Navigations();
    for (size_t i = baseline_.launcherNavigations; i < all.size(); ++i) urls.push_back(all[i].url);
    return urls;
  }
  int LauncherStops() const { return launcher_.StopCount() - baseline_.launcherStops; }
  std::vector<browser::ScriptedNavigation> GameNavigations() const {
    const auto& all = game_.Navigations();
    return {all.begin() + static_cast<ptrdiff_t>(baseline_.gameNavigations), all.end()};
  }
  size_t NewErrors() const { return app::test_support::ReportedErrors().size() - baseline_.errors; }

  // What the launcher does to its own browser on each recognised launch.
  void ExpectLauncherStopped(int launches) const {
    EXPECT_EQ(LauncherStops(), launches);
    std::vector<std::wstring> blanks(
        rule_ == launcher::lrLoadGameLink ? static_cast<size_t>(launches) : 0U, L"about:blank");
    EXPECT_EQ(LauncherNavigations(), blanks);
  }
  static void ExpectGameInFront() {
    EXPECT_TRUE(WaitForVisibility(Form1->Handle(), false));
    EXPECT_FALSE(Form1->Visible());
    EXPECT_TRUE(Form2->Visible());
    EXPECT_NE(IsWindowVisible(Form2->Handle()), FALSE);
  }
  static void ExpectLauncherInFront() {
    support::PumpPending();
    EXPECT_TRUE(Form1->Visible());
    EXPECT_NE(IsWindowVisible(Form1->Handle()), FALSE);
    EXPECT_FALSE(Form2->Visible());
  }
  void ExpectGameNavigation(const browser::ScriptedNavigation& navigation,
                            const std::wstring& url) const {
    EXPECT_EQ(navigation.url, url);
    ASSERT_TRUE(navigation.flags && navigation.targetFrameName && navigation.postData &&
                navigation.headers);
    EXPECT_EQ(navigation.flags->Type(), VT_I4);
    EXPECT_EQ(V_I4(navigation.flags->Get()), 0x140);
    EXPECT_EQ(browser::VariantToString(*navigation.targetFrameName->Get()), L"gameFrame");
    EXPECT_EQ(navigation.postData->Type(), VT_ARRAY | VT_UI1);
    EXPECT_EQ(browser::scripted::BytesOf(*navigation.postData->Get()), args_.bytes);
    EXPECT_EQ(navigation.headers->Type(), VT_BSTR);
    EXPECT_EQ(browser::VariantToString(*navigation.headers->Get()),
              L"Content-Type: application/x-www-form-urlencoded\r\nX-Qv: 7\r\n");
  }

  ScriptedBrowser& launcher_ = StandIn(Form1->WebBrowser1);
  ScriptedBrowser& game_ = StandIn(Form2->WebBrowser1);
  const launcher::LaunchRule rule_ = RuleOfThisChannel();
  Arguments args_;
  launcher::test_support::LaunchBaseline baseline_;
  std::optional<app::test_support::ReferenceBalance> balance_;
};

TEST_F(LauncherLaunch, ALaunchLinkHandsItsNavigationToTheGameWindow) {
  const Launch launch = LaunchFor(rule_, L"game.html?server=7");
  const size_t eventsBefore = launcher_.BeforeNavigateEvents().size();
  browser::ScriptedBeforeNavigateOutcome outcome = BeforeNavigate(launch.link);

  // With the load-game rule the handler's own navigation to "about:blank" is
  // announced inside it, as the real control announces it, and takes the
  // handler in again; that URL matches no rule.
  std::vector<std::pair<std::wstring, int>> events;
  const auto& all = launcher_.BeforeNavigateEvents();
  for (size_t i = eventsBefore; i < all.size(); ++i) {
    events.emplace_back(browser::VariantToString(*all[i].url.Get()), all[i].nesting);
  }
  std::vector<std::pair<std::wstring, int>> expectedEvents{{launch.link, 0}};
  if (rule_ == launcher::lrLoadGameLink) expectedEvents.emplace_back(L"about:blank", 1);
  EXPECT_EQ(events, expectedEvents);
  ExpectLauncherStopped(1);
  ExpectGameInFront();
  auto games = GameNavigations();
  ASSERT_EQ(games.size(), 1U);
  ExpectGameNavigation(games[0], launch.game);
  EXPECT_TRUE(Form2->GameStarted());
  // The event's URL now holds the game URL; the navigation is stopped, not
  // cancelled.
  EXPECT_EQ(outcome.url.Type(), VT_BSTR);
  EXPECT_EQ(browser::VariantToString(*outcome.url.Get()), launch.game);
  EXPECT_FALSE(outcome.cancel);
  EXPECT_EQ(NewErrors(), 0U);
}

TEST_F(LauncherLaunch, NavigateCompleteAloneOnlySwapsTheWindows) {
  const Launch launch = LaunchFor(rule_, L"game.html");
  launcher_.RaiseNavigateComplete2(launch.link);

  ExpectLauncherStopped(1);
  ExpectGameInFront();
  EXPECT_TRUE(GameNavigations().empty());
  EXPECT_EQ(NewErrors(), 0U);
}

TEST_F(LauncherLaunch, EveryMatchingNavigationLaunchesAgain) {
  const Launch first = LaunchFor(rule_, L"game.html?server=1");
  const Launch second = LaunchFor(rule_, L"game.html?server=2");
  BeforeNavigate(first.link);
  ExpectGameInFront();
  BeforeNavigate(second.link);

  ExpectLauncherStopped(2);
  ExpectGameInFront();
  auto games = GameNavigations();
  ASSERT_EQ(games.size(), 2U);
  ExpectGameNavigation(games[0], first.game);
  ExpectGameNavigation(games[1], second.game);
  EXPECT_EQ(NewErrors(), 0U);
}

TEST_F(LauncherLaunch, OtherNavigationsChangeNothing) {
  const launcher::LaunchRule other =
      rule_ == launcher::lrLoadGameLink ? launcher::lrProductToken : launcher::lrLoadGameLink;
  const std::wstring urls[] = {
      L"about:blank",
      LaunchFor(other, L"game.html").link,  // the other rule's link
      L"xlient://loadGame|http://127.0.0.1:18731/game.html",
      L"http://127.0.0.1:18731/play/QRVL/game.html",
      // The encoded link of engines that parse by the URL standard: this
      // control delivers the plain one.
      L"xlient://loadgame%7Chttp%3A//127.0.0.1:18731/game.html",
  };
  for (const std::wstring& url : urls) {
    SCOPED_TRACE(testing::Message() << browser::ToNarrow(url));
    browser::ScriptedBeforeNavigateOutcome outcome = BeforeNavigate(url);
    launcher_.RaiseNavigateComplete2(url);
    EXPECT_EQ(browser::VariantToString(*outcome.url.Get()), url);
    EXPECT_FALSE(outcome.cancel);
  }
  ExpectLauncherStopped(0);
  ExpectLauncherInFront();
  EXPECT_TRUE(GameNavigations().empty());
  EXPECT_EQ(NewErrors(), 0U);
}

TEST_F(LauncherLaunch, ALaunchRaisedByAFrameOfThePageHandsOverTheSame) {
  FrameObject frame;
  const Launch launch = LaunchFor(rule_, L"game.html?from=frame");
  BeforeNavigate(launch.link, &frame);

  ExpectLauncherStopped(1);
  ExpectGameInFront();
  auto games = GameNavigations();
  ASSERT_EQ(games.size(), 1U);
  ExpectGameNavigation(games[0], launch.game);

  // The completion of the frame's navigation only swaps the windows again.
  ASSERT_NO_FATAL_FAILURE(launcher::test_support::LauncherInFront(baseline_));
  launcher_.RaiseNavigateComplete2(launch.link, &frame);
  ExpectLauncherStopped(1);
  ExpectGameInFront();
  EXPECT_TRUE(GameNavigations().empty());
  EXPECT_EQ(frame.references, 1) << "the frame's references are balanced";
  EXPECT_EQ(NewErrors(), 0U);
}

TEST_F(LauncherLaunch, TheShortestLoadGameLinksHandOnWhatFollowsTheEighteenthCharacter) {
  if (rule_ != launcher::lrLoadGameLink)
    GTEST_SKIP() << "this channel's rule hands on the whole URL";
  const std::wstring probe = L"lient://loadgame|";
  // The probe alone, one character and the probe, and one character more.
  for (const std::wstring& link : {probe, L"x" + probe, L"x" + probe + L"g"}) {
    SCOPED_TRACE(testing::Message() << link.size() << " characters");
    ASSERT_NO_FATAL_FAILURE(launcher::test_support::LauncherInFront(baseline_));
    // The game URL starts at the 19th character; a shorter link has none.
    const std::wstring expected = link.size() < 19 ? L"" : link.substr(18);

    browser::ScriptedBeforeNavigateOutcome outcome = BeforeNavigate(link);

    ExpectLauncherStopped(1);
    ExpectGameInFront();
    auto games = GameNavigations();
    ASSERT_EQ(games.size(), 1U);
    ExpectGameNavigation(games[0], expected);
    EXPECT_EQ(browser::VariantToString(*outcome.url.Get()), expected);
    EXPECT_EQ(NewErrors(), 0U);
  }
}

// U+FF01..U+FF5E are the full-width forms of ASCII 0x21..0x7E.
std::wstring FullWidth(std::wstring_view ascii) {
  std::wstring wide;
  for (wchar_t c : ascii) wide += static_cast<wchar_t>(0xFF01 + (c - 0x21));
  return wide;
}

// What the system's best-fit mapping makes of the text in this code page.
std::wstring ThroughBestFit(const std::wstring& text) {
  std::string narrow(text.size() * 2, '\0');
  narrow.resize(static_cast<size_t>(
      WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), narrow.data(),
                          static_cast<int>(narrow.size()), nullptr, nullptr)));
  return {narrow.begin(), narrow.end()};
}

TEST_F(LauncherLaunch, FullWidthLookAlikesOfTheLinkDoNotLaunch) {
  // The text each rule looks for, written in full-width letters.
  const std::wstring word = rule_ == launcher::lrLoadGameLink ? L"lient" : L"qrvl";
  const std::wstring lookAlike = FullWidth(word);
  if (ThroughBestFit(lookAlike) != word) {
    GTEST_SKIP() << "code page " << GetACP() << " has no best-fit look-alike for " << lookAlike;
  }
  std::wstring url = LaunchFor(rule_, L"game.html").link;
  url.replace(url.find(word), word.size(), lookAlike);

  browser::ScriptedBeforeNavigateOutcome outcome = BeforeNavigate(url);
  launcher_.RaiseNavigateComplete2(url);

  EXPECT_EQ(browser::VariantToString(*outcome.url.Get()), url);
  ExpectLauncherStopped(0);
  ExpectLauncherInFront();
  EXPECT_TRUE(GameNavigations().empty());
  EXPECT_EQ(NewErrors(), 0U);
}

TEST_F(LauncherLaunch, TheGameUrlCarriesTheDefaultCharacterForWhatTheCodePageLacks) {
  CPINFO info{};
  ASSERT_TRUE(GetCPInfo(CP_ACP, &info));
  if (GetACP() == CP_UTF8 || info.MaxCharSize != 1) {
    GTEST_SKIP() << "code page " << GetACP() << " represents full-width letters";
  }
  const std::wstring lacking = FullWidth(L"abc");
  const Launch launch = LaunchFor(rule_, L"game.html?name=" + lacking);
  BeforeNavigate(launch.link);

  // Each character the code page lacks becomes its (ASCII) default character.
  std::wstring expected = launch.game;
  expected.replace(expected.find(lacking), lacking.size(), lacking.size(),
                   static_cast<wchar_t>(static_cast<unsigned char>(info.DefaultChar[0])));
  auto games = GameNavigations();
  ASSERT_EQ(games.size(), 1U);
  ExpectGameNavigation(games[0], expected);
  EXPECT_EQ(NewErrors(), 0U);
}

// Declared last, so it runs last: the stand-in refuses Stop from here on.
// What ran before the failing Stop shows the order; nothing after it runs.
TEST_F(LauncherLaunch, AFailingStopEndsTheHandoff) {
  const Launch launch = LaunchFor(rule_, L"game.html");
  launcher_.RefuseOperation(browser::ScriptedOperation::soStop, E_FAIL);
  browser::ScriptedBeforeNavigateOutcome outcome = BeforeNavigate(launch.link);

  EXPECT_EQ(NewErrors(), 1U);
  EXPECT_EQ(LauncherNavigations(), rule_ == launcher::lrLoadGameLink
                                       ? std::vector<std::wstring>{L"about:blank"}
                                       : std::vector<std::wstring>{});
  EXPECT_EQ(LauncherStops(), 0);
  ExpectLauncherInFront();
  EXPECT_TRUE(GameNavigations().empty());
  EXPECT_EQ(browser::VariantToString(*outcome.url.Get()), launch.link);
}

}  // namespace
