/*
 * Table-driven tests of DecideGameMessage. FakeFacts answers each FilterFacts query from a World
 * row and appends a one-letter tag per query, so tests can check both the decision and which facts
 * were read. The key-down table pins the whole FilterDecision, while the single tests check that
 * other messages ask nothing and that some facts are read only under conditions.
 */
#include "game/game_filter_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace game {
namespace {

// The window and browser as one row of a table; records which facts the
// filter asked for, in order.
struct World {
  // The defaults describe the usual case: a plain key aimed at the page of a started, visible
  // game, with the dialog handling answering 1 and nothing fetched yet.
  bool ctrlDown = false;
  bool targetInBrowser = true;
  bool browserExists = true;
  int dialogResult = 1;
  bool inPlaceObjectSet = false;
  bool browserBusy = false;
  bool gameStarted = true;
  bool windowVisible = true;
};

class FakeFacts final : public FilterFacts {
 public:
  explicit FakeFacts(const World& w) : w_(w) {}
  bool CtrlDown() override { return Ask('c', w_.ctrlDown); }
  bool TargetInBrowser() override { return Ask('t', w_.targetInBrowser); }
  bool BrowserExists() override { return Ask('e', w_.browserExists); }
  // Returns an int rather than a bool, so it tags 'd' itself instead of going through Ask.
  int PageDialogMessage() override {
    asked_ += 'd';
    return w_.dialogResult;
  }
  bool InPlaceObjectSet() override { return Ask('o', w_.inPlaceObjectSet); }
  bool BrowserBusy() override { return Ask('b', w_.browserBusy); }
  bool GameStarted() override { return Ask('g', w_.gameStarted); }
  bool WindowVisible() override { return Ask('v', w_.windowVisible); }
  const std::string& Asked() const { return asked_; }

 private:
  // Appends the tag before answering, so Asked() lists the queries in the order the filter made
  // them.
  bool Ask(char tag, bool answer) {
    asked_ += tag;
    return answer;
  }
  World w_;
  std::string asked_;
};

// The default lParam is a repeat count of one with bit 31 clear; CtrlNBit31SetGoesToPage sets that
// bit.
FilterMessage KeyDown(std::uintptr_t key, std::uint32_t lParam = 0x00000001u) {
  return {kWmKeyDown, key, lParam};
}

// Each call gets a fresh FakeFacts, so no query record carries over between decisions.
FilterDecision Decide(const FilterMessage& msg, const World& w, bool handledIn = false) {
  FakeFacts facts(w);
  return DecideGameMessage(msg, handledIn, facts);
}

constexpr std::uintptr_t kVkA = 'A';
constexpr std::uintptr_t kVkC = 'C';
constexpr std::uintptr_t kVkTab = 9;

// Starts from the defaults and applies one change, so each row states only how its world differs.
World With(void (*change)(World&)) {
  World w;
  change(w);
  return w;
}

struct KeyCase {
  const char* name;
  FilterMessage msg;
  World world;
  FilterDecision expected;
};

class KeyDownTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDownTest, Decision) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(Decide(c.msg, c.world), c.expected);
}

using A = FilterAction;

// {handled, fetch, translate, action}
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyDownTest,
    ::testing::Values(
        // Keys aimed at the page: the first one fetches the object and
        // translates; later ones reach the page through the dialog handling
        // alone, so that no accelerator acts twice.
        KeyCase{"FirstKeyFetches", KeyDown(kVkA), World{}, {true, true, true, A::faNone}},
        KeyCase{"LaterKeyIsNotTranslated",
                KeyDown(kVkC),
                With([](World& w) { w.inPlaceObjectSet = true; }),
                {true, false, false, A::faNone}},
        KeyCase{"LaterTabIsNotTranslated",
                KeyDown(kVkTab),
                With([](World& w) { w.inPlaceObjectSet = true; }),
                {true, false, false, A::faNone}},
        KeyCase{"BusyDoesNotFetch",
                KeyDown(kVkA),
                With([](World& w) { w.browserBusy = true; }),
                {true, false, false, A::faNone}},
        KeyCase{"BusyWithCachedObjectIsNotTranslated",
                KeyDown(kVkA),
                With([](World& w) {
                  w.browserBusy = true;
                  w.inPlaceObjectSet = true;
                }),
                {true, false, false, A::faNone}},
        KeyCase{
            "BackFetchesButNoTranslate", KeyDown(kVkBack), World{}, {true, true, false, A::faNone}},
        KeyCase{"LeftNoTranslate",
                KeyDown(kVkLeft),
                With([](World& w) { w.inPlaceObjectSet = true; }),
                {true, false, false, A::faNone}},
        KeyCase{"RightNoTranslate", KeyDown(kVkRight), World{}, {true, true, false, A::faNone}},
        // PageDialogMessage decides: only an exact 1 counts.
        KeyCase{"OutsideBrowser",
                KeyDown(kVkA),
                With([](World& w) {
                  // The dialog handling answering 0 leaves handled false, so the key goes on to
                  // normal processing.
                  w.targetInBrowser = false;
                  w.dialogResult = 0;
                }),
                {false, false, false, A::faNone}},
        KeyCase{"DialogAnswersTwo",
                KeyDown(kVkA),
                With([](World& w) { w.dialogResult = 2; }),
                {false, false, false, A::faNone}},
        KeyCase{"NoBrowser",
                KeyDown(kVkA),
                With([](World& w) { w.browserExists = false; }),
                {false, false, false, A::faNone}},
        // Enter goes on to normal processing whatever the dialog handling did.
        KeyCase{"EnterInPage", KeyDown(kVkReturn), World{}, {false, true, true, A::faNone}},
        KeyCase{"EnterOutside",
                KeyDown(kVkReturn),
                With([](World& w) { w.dialogResult = 0; }),
                {false, false, false, A::faNone}},
        // F5 reloads the game page wherever the key is aimed, once: never
        // through the control's accelerators as well.
        KeyCase{"F5InPageFetchesButOnlyReloads",
                KeyDown(kVkF5),
                World{},
                {true, true, false, A::faRefreshPage}},
        KeyCase{"F5InPageWithCachedObject",
                KeyDown(kVkF5),
                With([](World& w) { w.inPlaceObjectSet = true; }),
                {true, false, false, A::faRefreshPage}},
        KeyCase{"F5Elsewhere",
                KeyDown(kVkF5),
                With([](World& w) {
                  // Even with no started game and the key aimed elsewhere, F5 still reloads and is
                  // swallowed.
                  w.targetInBrowser = false;
                  w.dialogResult = 0;
                  w.gameStarted = false;
                }),
                {true, false, false, A::faRefreshPage}},
        KeyCase{"F5WithoutBrowser",
                KeyDown(kVkF5),
                With([](World& w) { w.browserExists = false; }),
                {true, false, false, A::faRefreshPage}},
        // F9 toggles between the window and the tray once the game started.
        KeyCase{"F9Hides",
                KeyDown(kVkF9),
                With([](World& w) { w.dialogResult = 0; }),
                {true, false, false, A::faHideToTray}},
        KeyCase{"F9Shows",
                KeyDown(kVkF9),
                With([](World& w) {
                  w.dialogResult = 0;
                  w.windowVisible = false;
                }),
                {true, false, false, A::faShowFromTray}},
        KeyCase{"F9BeforeGameOutside",
                KeyDown(kVkF9),
                With([](World& w) {
                  // Before a start with the target outside, F9 is left alone. F9BeforeGameInPage
                  // shows that it is treated as an ordinary page key instead.
                  w.dialogResult = 0;
                  w.gameStarted = false;
                }),
                {false, false, false, A::faNone}},
        KeyCase{"F9BeforeGameInPage",
                KeyDown(kVkF9),
                With([](World& w) { w.gameStarted = false; }),
                {true, true, true, A::faNone}},
        // Ctrl+N: swallowed when aimed at the game browser, normal elsewhere.
        KeyCase{"CtrlNInBrowser",
                KeyDown(kVkN),
                With([](World& w) { w.ctrlDown = true; }),
                {true, false, false, A::faNone}},
        KeyCase{"CtrlNOutside",
                KeyDown(kVkN),
                With([](World& w) {
                  // Ctrl+N aimed outside the browser gets no special treatment.
                  w.ctrlDown = true;
                  w.targetInBrowser = false;
                  w.dialogResult = 0;
                }),
                {false, false, false, A::faNone}},
        KeyCase{"NWithoutCtrl", KeyDown(kVkN), World{}, {true, true, true, A::faNone}},
        KeyCase{"CtrlNBit31SetGoesToPage",
                KeyDown(kVkN, 0x80000001u),
                With([](World& w) { w.ctrlDown = true; }),
                {true, true, true, A::faNone}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Both values of handledIn come back unchanged. Passing F5 as wParam shows that a non-key message
// never triggers the F5 rule.
TEST(GameFilterTest, OtherMessagesLookAtTheNumberOnly) {
  // Right-button and context-menu messages aimed into the page, a key-up, a
  // paint and a mouse move: Handled passes unchanged and nothing is asked.
  for (const std::uint32_t message :
       {0x007Bu, 0x00A4u, 0x00A6u, 0x0204u, 0x0206u, 0x0101u, 0x000Fu, 0x0200u}) {
    for (const bool handledIn : {false, true}) {
      FakeFacts facts(World{});
      const FilterDecision d = DecideGameMessage({message, kVkF5, 0}, handledIn, facts);
      EXPECT_EQ(d, (FilterDecision{handledIn, false, false, A::faNone})) << message;
      EXPECT_EQ(facts.Asked(), "") << message;
    }
  }
}

// An incoming handled of true is overwritten, not combined, when the dialog handling answers 0.
TEST(GameFilterTest, KeyDownReplacesHandledOnEntry) {
  EXPECT_FALSE(Decide(KeyDown(kVkA), With([](World& w) { w.dialogResult = 0; }), true).handled);
}

// Swallowing happens before the dialog handling ('d') or the busy check ('b') are reached.
TEST(GameFilterTest, SwallowedCtrlNNeverReachesTheBrowser) {
  FakeFacts facts(With([](World& w) { w.ctrlDown = true; }));
  DecideGameMessage(KeyDown(kVkN), false, facts);
  EXPECT_EQ(facts.Asked().find('d'), std::string::npos) << facts.Asked();
  EXPECT_EQ(facts.Asked().find('b'), std::string::npos) << facts.Asked();
}

// Only the default world reaches the busy check. A cached object, a dialog answer other than 1, or
// a missing browser each skip it.
TEST(GameFilterTest, BusyIsReadOnlyWhenAnObjectCouldBeFetched) {
  struct Case {
    World world;
    bool busyAsked = false;
  };
  const Case cases[] = {
      {World{}, true},
      {With([](World& w) { w.inPlaceObjectSet = true; }), false},
      {With([](World& w) { w.dialogResult = 0; }), false},
      {With([](World& w) { w.browserExists = false; }), false},
  };
  for (const Case& c : cases) {
    FakeFacts facts(c.world);
    DecideGameMessage(KeyDown(kVkA), false, facts);
    EXPECT_EQ(facts.Asked().find('b') != std::string::npos, c.busyAsked) << facts.Asked();
  }
}

// No 'd' tag without a browser; with one, the dialog handling is asked.
TEST(GameFilterTest, DialogHandlingOnlyWithABrowser) {
  FakeFacts without(With([](World& w) { w.browserExists = false; }));
  DecideGameMessage(KeyDown(kVkA), false, without);
  EXPECT_EQ(without.Asked().find('d'), std::string::npos);

  FakeFacts with(World{});
  DecideGameMessage(KeyDown(kVkA), false, with);
  EXPECT_NE(with.Asked().find('d'), std::string::npos);
}

// Before a start, F9's rule does not read the window's visibility ('v').
TEST(GameFilterTest, F9AsksVisibilityOnlyOnceStarted) {
  FakeFacts before(With([](World& w) { w.gameStarted = false; }));
  DecideGameMessage(KeyDown(kVkF9), false, before);
  EXPECT_EQ(before.Asked().find('v'), std::string::npos);
}

}  // namespace
}  // namespace game
