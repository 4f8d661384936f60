// The answers of the real windows to WM_NCHITTEST: the launcher's drag
// surface and sizing bands, and the game window's frame band and caption row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

// A point given by offsets from the window's edges: a negative offset counts
// back from the right or bottom edge (-1 is the last pixel column or row).
struct Probe {
  const char* where;
  int dx;
  int dy;
  LRESULT expected;
};

POINT At(const RECT& r, int dx, int dy) {
  return POINT{dx >= 0 ? r.left + dx : r.right + dx, dy >= 0 ? r.top + dy : r.bottom + dy};
}

void ExpectHits(HWND window, const std::vector<Probe>& probes) {
  RECT r = WindowRect(window);
  for (const Probe& probe : probes) {
    POINT p = At(r, probe.dx, probe.dy);
    EXPECT_EQ(HitTest(window, p), probe.expected)
        << probe.where << " at (" << p.x << "," << p.y << ") of " << Describe(window);
  }
}

TEST(HitTest, LauncherIsADragSurfaceWithRightAndBottomSizingBands) {
  QuorvaleRun run;
  run.WaitUntilStarted();
  ExpectHits(run.Launcher(), {
                                 {"top-left pixel", 0, 0, HTCAPTION},
                                 {"inside, near the top", 10, 10, HTCAPTION},
                                 {"inside, left of the right band", -3, 100, HTCAPTION},
                                 {"inside, above the bottom band", 100, -3, HTCAPTION},
                                 {"right band, outer column", -1, 100, HTRIGHT},
                                 {"right band, inner column", -2, 100, HTRIGHT},
                                 {"bottom band, outer row", 100, -1, HTBOTTOM},
                                 {"bottom band, inner row", 100, -2, HTBOTTOM},
                                 {"bottom-right corner", -1, -1, HTBOTTOMRIGHT},
                                 {"bottom-right corner, inner", -2, -2, HTBOTTOMRIGHT},
                                 {"left of the window", -1 - 1134, 100, HTNOWHERE},
                             });
}

class GameHitTest : public testing::Test {
 protected:
  void SetUp() override {
    run_.WaitUntilStarted();
    run_.HandOff(PortalUrl(L"/game.html?server=1"));
  }

  QuorvaleRun run_;
};

TEST_F(GameHitTest, FrameBandResizesAndTheTopRowDragsUnlessMaximized) {
  const std::vector<Probe> frame = {
      {"top-left pixel", 0, 0, HTTOPLEFT},
      {"top-right pixel", -1, 0, HTTOPRIGHT},
      {"bottom-left pixel", 1, -1, HTBOTTOMLEFT},
      {"bottom-right pixel", -1, -1, HTBOTTOMRIGHT},
      {"left band", 1, 100, HTLEFT},
      {"right band", -1, 100, HTRIGHT},
      {"bottom band", 100, -1, HTBOTTOM},
      {"second row from the top", 10, 1, HTTOP},
  };
  ExpectHits(run_.Game(), frame);
  ExpectHits(run_.Game(), {{"top row", 10, 0, HTCAPTION}, {"top row, middle", 400, 0, HTCAPTION}});

  // Maximized: the top row is no caption any more, the edges still resize.
  const RECT maximized = MaximizedGameBounds();
  run_.ClickGameButton(kMaximizeButtonLeft);
  WaitUntil(
      [&] {
        RECT r = WindowRect(run_.Game());
        return EqualRect(&r, &maximized) != FALSE;
      },
      kUiTimeout, "the game window to take the maximized bounds");
  ExpectHits(run_.Game(), frame);
  ExpectHits(run_.Game(), {{"top row", 10, 0, HTCLIENT}});

  // The restore button sits where the maximize button was.
  const RECT normal = NormalGameBounds();
  run_.ClickGameButton(kMaximizeButtonLeft);
  WaitUntil(
      [&] {
        RECT r = WindowRect(run_.Game());
        return EqualRect(&r, &normal) != FALSE;
      },
      kUiTimeout, "the game window to take the normal bounds");
  ExpectHits(run_.Game(), {{"top row", 10, 0, HTCAPTION}});
}

// The title strip's double click is the left button's alone: a right or middle
// double click on the strip leaves the size as it is, a left one maximizes.
TEST_F(GameHitTest, OnlyTheLeftButtonsDoubleClickOnTheTitleTogglesTheSize) {
  HWND buttons = run_.GameButtonPanel();
  HWND title = GetParent(buttons);
  const RECT gap = RectInParent(buttons);
  const LPARAM at = MAKELPARAM(gap.left - 20, 15);  // the strip's bare surface
  // What the system sends for a double click of one button. A sent message is
  // handled before SendMessage returns: what it did shows at once.
  auto doubleClick = [&](UINT down, UINT up, UINT dbl, WPARAM held) {
    SendWithTimeout(title, down, held, at);
    SendWithTimeout(title, up, 0, at);
    SendWithTimeout(title, dbl, held, at);
    SendWithTimeout(title, up, 0, at);
  };
  auto boundsAre = [&](const RECT& expected) {
    RECT r = WindowRect(run_.Game());
    return EqualRect(&r, &expected) != FALSE;
  };
  const RECT normal = NormalGameBounds();
  const RECT maximized = MaximizedGameBounds();
  ASSERT_TRUE(boundsAre(normal)) << Describe(run_.Game());

  // One button at a time, so that two toggles cannot cancel out.
  doubleClick(WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON);
  EXPECT_TRUE(boundsAre(normal)) << "after a right double click: " << Describe(run_.Game());
  doubleClick(WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, MK_MBUTTON);
  EXPECT_TRUE(boundsAre(normal)) << "after a middle double click: " << Describe(run_.Game());

  // A left press on the normal strip starts the system's move loop, which only
  // a real release ends: the double click's own message is sent alone.
  SendWithTimeout(title, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendWithTimeout(title, WM_LBUTTONUP, 0, at);
  WaitUntil([&] { return boundsAre(maximized); }, kUiTimeout,
            "a left double click to maximize the game window");

  doubleClick(WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, MK_RBUTTON);
  EXPECT_TRUE(boundsAre(maximized))
      << "after a right double click, maximized: " << Describe(run_.Game());
}

}  // namespace
}  // namespace e2e
