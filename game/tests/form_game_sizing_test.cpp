// The game window's size on the real window: its limits against the
// program's own requests and other programs', the browser's place after every
// change, the two sizing modes on the real work area, minimizing, and the
// frame's hit test.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "app/tests/form_test_support.h"
#include "app/tests/reference_balance.h"
#include "controls/MyImage.h"
#include "game/game_form.h"
#include "game/size_modes.h"
#include "game/tests/form_game_support.h"
#include "game/tests/required_bounds.h"
#include "launcher/enter_form.h"
#include "tests/support/message_pump.h"
#include "tests/support/pointer.h"

namespace {

// The game window's outer rectangle in screen coordinates.
RECT WindowRect() {
  RECT r{};
  GetWindowRect(Form2->Handle(), &r);
  return r;
}

::testing::AssertionResult BrowserFitsItsPanel() {
  // The browser must overhang its panel by 3 pixels on every side. In the panel's client
  // coordinates it sits at (-3, -3) and is 6 pixels wider and taller than the client area, so a
  // 1000 x 600 panel needs a 1006 x 606 browser.
  RECT panel{};
  GetClientRect(Form2->Panel2->Handle(), &panel);
  RECT browser{};
  GetWindowRect(Form2->WebBrowser1->Handle(), &browser);
  // A null source makes MapWindowPoints convert both corners from screen to the panel's client
  // coordinates.
  MapWindowPoints(nullptr, Form2->Panel2->Handle(), reinterpret_cast<POINT*>(&browser), 2);
  if (browser.left == -3 && browser.top == -3 && browser.right - browser.left == panel.right + 6 &&
      browser.bottom - browser.top == panel.bottom + 6) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "browser at (" << browser.left << ", " << browser.top << ") "
         << browser.right - browser.left << " x " << browser.bottom - browser.top
         << " in a panel of " << panel.right << " x " << panel.bottom;
}

// Every test starts with the game window shown, not minimized and in normal mode, whatever an
// earlier test left behind.
class GameWindowSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    Form2->Show();
    ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
    if (IsIconic(Form2->Handle()) != FALSE) ShowWindow(Form2->Handle(), SW_RESTORE);
    Form2->N4Click(nullptr);  // normal mode, whatever a test left
    ASSERT_FALSE(Form2->Maximized());
  }
  void TearDown() override { EXPECT_TRUE(app::test_support::ReportedErrors().empty()); }

  // The normal-mode bounds that RequiredNormalBounds derives from the current work area.
  static game::WindowBounds NormalBounds() {
    return game::test_support::RequiredNormalBounds(game::test_support::WorkArea());
  }

  static void ExpectBounds(const game::WindowBounds& expected) {
    const RECT r = WindowRect();
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right - r.left, expected.width);
    EXPECT_EQ(r.bottom - r.top, expected.height);
  }

  // The two title buttons swap: GraphicControl12 shows only in normal mode and GraphicControl15
  // only when maximized.
  static void ExpectButtons(bool maximized) {
    EXPECT_EQ(Form2->GraphicControl12->Visible(), !maximized);
    EXPECT_EQ(Form2->GraphicControl15->Visible(), maximized);
  }
};

// Every way of asking for a size, the program's own and another program's.
struct SizeRequest {
  const char* how;
  // Called with width and height. Expected values below zero mean that side keeps the 1000 x 700
  // starting size.
  std::function<void(int width, int height)> ask;
  int width, height;                  // asked for
  int expectedWidth, expectedHeight;  // what the window becomes
};

// The minimum is 800 x 600 and each side is raised on its own. For example, SetBounds 500 x 500
// becomes 800 x 600, and SetWindowPos 799 x 1000 becomes 800 x 1000. Larger sizes pass unchanged,
// even ones beyond the screen.
TEST_F(GameWindowSizing, LimitsHoldForEveryRequestAndTheBrowserFollows) {
  HWND window = Form2->Handle();
  const SizeRequest requests[] = {
      {"SetBounds", [](int w, int h) { Form2->SetBounds(100, 80, w, h); }, 500, 500, 800, 600},
      {"SetWidth", [](int w, int /*h*/) { Form2->SetWidth(w); }, 500, 0, 800, -1},
      {"SetHeight", [](int /*w*/, int h) { Form2->SetHeight(h); }, 0, 300, -1, 600},
      {"MoveWindow", [&](int w, int h) { MoveWindow(window, 50, 40, w, h, TRUE); }, 500, 400, 800,
       600},
      {"SetWindowPos",
       [&](int w, int h) {
         SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
       },
       799, 1000, 800, 1000},
      {"SetWindowPos", [&](int w, int h) { SetWindowPos(window, nullptr, 0, 0, w, h, SWP_NOMOVE); },
       300, 200, 800, 600},
      // No maximum, not even the screen.
      {"SetBounds", [](int w, int h) { Form2->SetBounds(0, 0, w, h); }, 2500, 1500, 2500, 1500},
      {"MoveWindow", [&](int w, int h) { MoveWindow(window, 10, 10, w, h, TRUE); }, 1000, 700, 1000,
       700},
  };
  for (const SizeRequest& request : requests) {
    SCOPED_TRACE(std::string(request.how) + " " + std::to_string(request.width) + " x " +
                 std::to_string(request.height));
    // Resetting before each request gives the sides a request leaves alone a known size.
    Form2->SetBounds(100, 100, 1000, 700);
    request.ask(request.width, request.height);
    // Sizing messages still queued are handled before anything is measured.
    support::PumpPending();
    const RECT r = WindowRect();
    EXPECT_EQ(r.right - r.left, request.expectedWidth < 0 ? 1000 : request.expectedWidth);
    EXPECT_EQ(r.bottom - r.top, request.expectedHeight < 0 ? 700 : request.expectedHeight);
    // The form's own Width and Height must match the native rectangle, not just the size that was
    // asked for.
    EXPECT_EQ(Form2->Width(), r.right - r.left);
    EXPECT_EQ(Form2->Height(), r.bottom - r.top);
    EXPECT_TRUE(BrowserFitsItsPanel());
  }
}

// The handler raises the minimum track size to 800 x 600 and leaves the maximum at the 5000 x 4000
// passed in, so it imposes no maximum.
TEST_F(GameWindowSizing, TheSystemsTrackingKnowsTheMinimumAndNoMaximum) {
  MINMAXINFO info{};
  info.ptMinTrackSize = {100, 100};
  info.ptMaxTrackSize = {5000, 4000};
  SendMessageW(Form2->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 800);
  EXPECT_EQ(info.ptMinTrackSize.y, 600);
  EXPECT_EQ(info.ptMaxTrackSize.x, 5000);
  EXPECT_EQ(info.ptMaxTrackSize.y, 4000);
}

// The handlers run in sequence from normal mode, and each toggles or sets the mode; maximizedAfter
// is the mode expected once that step is done.
TEST_F(GameWindowSizing, BrowserFollowsEverySizingHandler) {
  struct Step {
    const char* name;
    std::function<void()> run;
    bool maximizedAfter;
  };
  const Step steps[] = {
      {"GraphicControl12Click", [] { Form2->GraphicControl12Click(nullptr); }, true},
      {"GraphicControl15Click", [] { Form2->GraphicControl15Click(nullptr); }, false},
      {"Panel1DblClick", [] { Form2->Panel1DblClick(nullptr); }, true},
      {"Panel1DblClick", [] { Form2->Panel1DblClick(nullptr); }, false},
      {"GraphicControl12Click", [] { Form2->GraphicControl12Click(nullptr); }, true},
      {"N4Click", [] { Form2->N4Click(nullptr); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.run();
    support::PumpPending();
    EXPECT_EQ(Form2->Maximized(), step.maximizedAfter);
    ExpectButtons(step.maximizedAfter);
    EXPECT_TRUE(BrowserFitsItsPanel());
  }
}

TEST_F(GameWindowSizing, BrowserIsPlacedAgainAfterADownloadAndWhenTheTitleTakesTheFocus) {
  struct Trigger {
    const char* name;
    std::function<void()> run;
  };
  const Trigger triggers[] = {
      {"download complete", [] { game::test_support::GameStandIn().RaiseDownloadComplete(); }},
      {"title panel entered", [] { SetFocus(Form2->Panel1->Handle()); }},
  };
  for (const Trigger& trigger : triggers) {
    SCOPED_TRACE(trigger.name);
    // Focus goes to Panel2 first, so that moving it to Panel1 afterwards is a real entry into the
    // title panel.
    SetFocus(Form2->Panel2->Handle());
    Form2->WebBrowser1->SetBounds(5, 6, 70, 80);
    ASSERT_FALSE(BrowserFitsItsPanel());
    app::test_support::ReferenceBalance balance{&game::test_support::GameStandIn()};
    trigger.run();
    support::PumpPending();
    EXPECT_TRUE(BrowserFitsItsPanel());
    balance.Expect();
  }
}

// Maximizing uses the work area's width and height but places the window at screen (0, 0), not at
// the work area's own left and top.
TEST_F(GameWindowSizing, MaximizeTakesTheWorkAreaSizeAtTheScreenOrigin) {
  const RECT work = game::test_support::WorkArea();
  Form2->GraphicControl12Click(nullptr);
  EXPECT_TRUE(Form2->Maximized());
  ExpectButtons(true);
  ExpectBounds({0, 0, work.right - work.left, work.bottom - work.top});
}

TEST_F(GameWindowSizing, RestoreReturnsToTheCentredNormalSize) {
  Form2->GraphicControl12Click(nullptr);
  Form2->GraphicControl15Click(nullptr);
  EXPECT_FALSE(Form2->Maximized());
  ExpectButtons(false);
  ExpectBounds(NormalBounds());
}

// Double-clicking the title strip toggles the mode, and the second toggle returns to the centred
// normal bounds.
TEST_F(GameWindowSizing, ToggleTwiceReturnsToTheStartingMode) {
  const RECT work = game::test_support::WorkArea();
  Form2->Panel1DblClick(nullptr);
  EXPECT_TRUE(Form2->Maximized());
  ExpectBounds({0, 0, work.right - work.left, work.bottom - work.top});
  Form2->Panel1DblClick(nullptr);
  EXPECT_FALSE(Form2->Maximized());
  ExpectButtons(false);
  ExpectBounds(NormalBounds());
}

// Moving and resizing a maximized window keeps the maximized mode. The later toggle then returns
// to the centred normal bounds, not to the user's 900 x 700 at (30, 20).
TEST_F(GameWindowSizing, ResettingTheWindowAfterAFrameResizeCentresIt) {
  Form2->GraphicControl12Click(nullptr);
  // The user drags the maximized window's frame: the mode stays.
  MoveWindow(Form2->Handle(), 30, 20, 900, 700, TRUE);
  EXPECT_TRUE(Form2->Maximized());
  Form2->Panel1DblClick(nullptr);
  EXPECT_FALSE(Form2->Maximized());
  ExpectBounds(NormalBounds());
}

// Modes outside the known three leave the mode and the user's bounds untouched. They only bring
// the buttons back in step with the current mode and refit the browser.
TEST_F(GameWindowSizing, AModeOutsideTheThreeOnlySetsTheButtonsAndTheBrowserAgain) {
  const game::SizeMode others[] = {3, -1, INT32_MAX, INT32_MIN};
  for (bool maximized : {false, true}) {
    if (maximized) Form2->GraphicControl12Click(nullptr);
    // Bounds of the user's making, buttons and browser put out of step.
    MoveWindow(Form2->Handle(), 30, 20, 900, 700, TRUE);
    for (game::SizeMode mode : others) {
      SCOPED_TRACE(testing::Message() << (maximized ? "maximized" : "normal") << ", mode " << mode);
      // Both buttons are set to the opposite of what the mode wants.
      Form2->GraphicControl12->SetVisible(maximized);
      Form2->GraphicControl15->SetVisible(!maximized);
      // The browser keeps its (-3, -3) origin, so only its size is wrong.
      Form2->WebBrowser1->SetBounds(-3, -3, 70, 80);

      Form2->ApplySizeMode(mode);
      support::PumpPending();

      EXPECT_EQ(Form2->Maximized(), maximized);
      ExpectBounds({30, 20, 900, 700});
      ExpectButtons(maximized);
      EXPECT_TRUE(BrowserFitsItsPanel());
    }
  }
}

// GraphicControl13 minimizes the window. The mode survives both minimizing and restoring, and the
// browser fits again after the restore.
TEST_F(GameWindowSizing, MinimizeLeavesTheModeAlone) {
  for (bool maximized : {false, true}) {
    SCOPED_TRACE(maximized ? "maximized" : "normal");
    if (maximized) Form2->GraphicControl12Click(nullptr);
    Form2->GraphicControl13Click(nullptr);
    // Waits until the window is iconic before checking.
    support::PumpUntil([] { return IsIconic(Form2->Handle()) != FALSE; });
    EXPECT_NE(IsIconic(Form2->Handle()), FALSE);
    EXPECT_EQ(Form2->Maximized(), maximized);
    ShowWindow(Form2->Handle(), SW_RESTORE);
    support::PumpPending();
    EXPECT_EQ(IsIconic(Form2->Handle()), FALSE);
    EXPECT_EQ(Form2->Maximized(), maximized);
    EXPECT_TRUE(BrowserFitsItsPanel());
  }
}

// ------------------------------------------------ dragging by the title strip

RECT ScreenRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// Integer division truncates, so a centre between pixels rounds toward zero.
POINT CentreOf(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Presses a button at a screen point with real input, moves the pointer by
// (dx, dy) with it held and releases it, all queued at once: the system's own
// move loop, if the press starts one, reads the rest. Gives how far the
// pointer really went.
POINT PressMoveRelease(POINT start, int dx, int dy, bool left) {
  EXPECT_TRUE(support::PutPointerAt(start));
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) input.type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
  // Without MOUSEEVENTF_ABSOLUTE, dx and dy are a relative move that the system may scale by
  // pointer speed and acceleration. That is why the distance actually moved is read back rather
  // than assumed.
  inputs[1].mi.dwFlags = MOUSEEVENTF_MOVE;
  inputs[1].mi.dx = dx;
  inputs[1].mi.dy = dy;
  inputs[2].mi.dwFlags = left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
  EXPECT_EQ(SendInput(3, inputs, sizeof(INPUT)), 3U);
  POINT end{};
  // First waits for the cursor to leave the start point. Then it pumps for a fixed 300 ms with a
  // condition that is never true, to drain whatever the release sets off.
  support::PumpUntil(
      [&] { return GetCursorPos(&end) != FALSE && (end.x != start.x || end.y != start.y); });
  // Whatever the release still brings.
  support::PumpUntil([] { return false; }, support::Millis(300));
  GetCursorPos(&end);
  return {end.x - start.x, end.y - start.y};
}

TEST_F(GameWindowSizing, APressOnTheTitleStripItselfDragsTheWindowUnlessMaximized) {
  // The launcher is hidden and the game window brought to the front, so that the real input lands
  // on the game window.
  Form1->Hide();
  Form2->BringToFront();
  support::PumpPending();
  ASSERT_EQ(GetForegroundWindow(), Form2->Handle());
  enum class Where { kStrip, kLogo, kButtons };
  struct Case {
    const char* what;
    Where where;
    bool left;
    bool maximized;
    bool drags;
  };
  const Case cases[] = {
      {"left press on the strip", Where::kStrip, true, false, true},
      {"right press on the strip", Where::kStrip, false, false, false},
      {"left press on the logo panel", Where::kLogo, true, false, false},
      {"left press on the title buttons", Where::kButtons, true, false, false},
      {"left press on the strip, maximized", Where::kStrip, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form2->N4Click(nullptr);
    if (c.maximized) Form2->GraphicControl12Click(nullptr);
    support::PumpPending();
    // The strip's own surface lies between the logo panel and the buttons.
    const RECT logo = ScreenRectOf(Form2->Panel4->Handle());
    const RECT buttons = ScreenRectOf(Form2->Panel3->Handle());
    const RECT strip = ScreenRectOf(Form2->Panel1->Handle());
    // A gap of more than 20 pixels between the logo panel and the buttons ensures their midpoint
    // lies on the strip's own surface.
    ASSERT_LT(logo.right + 20, buttons.left);
    const POINT at = c.where == Where::kStrip
                         ? POINT{(logo.right + buttons.left) / 2, (strip.top + strip.bottom) / 2}
                         : CentreOf(c.where == Where::kLogo ? logo : buttons);
    const RECT before = WindowRect();

    const POINT moved = PressMoveRelease(at, 40, 30, c.left);

    // A case whose pointer never moved would show nothing either way.
    ASSERT_TRUE(moved.x != 0 || moved.y != 0) << "the pointer did not move";
    const RECT after = WindowRect();
    // A drag must move the window by exactly the pointer's displacement, and anything else must
    // leave it in place. The size never changes in either case.
    const POINT expected = c.drags ? moved : POINT{0, 0};
    EXPECT_EQ(after.left - before.left, expected.x);
    EXPECT_EQ(after.top - before.top, expected.y);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(Form2->Maximized(), c.maximized);
  }
  // Leaves normal mode and shows the launcher again for the tests that follow.
  Form2->N4Click(nullptr);
  Form1->Show();
  support::PumpPending();
}

// Hit-test points as offsets from the window's corners.
struct HitCase {
  const char* where = "";
  int dx = 0;  // from the left edge, or from the right edge when negative
  int dy = 0;  // from the top edge, or from the bottom edge when negative
  LRESULT normal = HTNOWHERE;
  std::optional<LRESULT> maximized;  // none: the inherited answer
};

// A negative offset counts from the exclusive right or bottom edge, so -1 is the last pixel. The
// WORD casts pack negative coordinates as signed 16-bit values, the way WM_NCHITTEST carries them.
// With inherited set, the default window procedure answers directly; otherwise the message goes
// through the form.
LRESULT HitTest(const HitCase& c, const RECT& r, bool inherited) {
  const int x = c.dx >= 0 ? r.left + c.dx : r.right + c.dx;
  const int y = c.dy >= 0 ? r.top + c.dy : r.bottom + c.dy;
  const LPARAM point = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
  return inherited ? DefWindowProcW(Form2->Handle(), WM_NCHITTEST, 0, point)
                   : SendMessageW(Form2->Handle(), WM_NCHITTEST, 0, point);
}

// In normal mode the top row away from the corner is caption and the row below it is the top
// sizing edge. When maximized, that top row gets the default answer.
const HitCase kHitCases[] = {
    {"top-left pixel", 0, 0, HTTOPLEFT, HTTOPLEFT},
    {"top row", 10, 0, HTCAPTION, std::nullopt},
    {"second row", 10, 1, HTTOP, HTTOP},
    {"bottom-right pixel", -1, -1, HTBOTTOMRIGHT, HTBOTTOMRIGHT},
    {"right column", -1, 10, HTRIGHT, HTRIGHT},
    {"bottom-left", 1, -1, HTBOTTOMLEFT, HTBOTTOMLEFT},
};

TEST_F(GameWindowSizing, FrameHitTestInBothModes) {
  for (bool maximized : {false, true}) {
    if (maximized) Form2->GraphicControl12Click(nullptr);
    const RECT r = WindowRect();
    for (const HitCase& c : kHitCases) {
      SCOPED_TRACE(std::string(c.where) + (maximized ? ", maximized" : ", normal"));
      const std::optional<LRESULT> expected = maximized ? c.maximized : c.normal;
      // A case with no fixed maximized answer expects whatever the default window procedure gives
      // for the same point.
      const LRESULT want = expected ? *expected : HitTest(c, r, true);
      EXPECT_EQ(HitTest(c, r, false), want);
    }
  }
}

TEST_F(GameWindowSizing, FrameHitTestLeftOfThePrimaryMonitor) {
  // Placing the window at x -1200 gives every test point a negative x, so the answers must come
  // from the signed coordinates.
  Form2->SetBounds(-1200, -20, 1000, 700);
  const RECT r = WindowRect();
  ASSERT_EQ(r.left, -1200);
  for (const HitCase& c : kHitCases) {
    SCOPED_TRACE(c.where);
    EXPECT_EQ(HitTest(c, r, false), c.normal);
  }
}

}  // namespace
