// The game window as created: its window, its panels and buttons, its size
// from the work area, and the title strip as it shows on the screen.

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "controls/MyImage.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"
#include "game/tests/required_bounds.h"
#include "tests/support/message_pump.h"
#include "tests/support/window_text.h"

namespace {

// A child window's rectangle in its parent's client coordinates.
RECT RectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // Passing a null source maps from screen coordinates; the RECT is treated as two POINTs, its two
  // corners.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

RECT ClientRect(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

::testing::AssertionResult RectIs(const RECT& r, LONG left, LONG top, LONG width, LONG height) {
  // Width and height come from right minus left and bottom minus top, so both overloads compare
  // position and size, not corners.
  if (r.left == left && r.top == top && r.right - r.left == width && r.bottom - r.top == height) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "(" << r.left << ", " << r.top << ") " << r.right - r.left << " x " << r.bottom - r.top
         << ", want (" << left << ", " << top << ") " << width << " x " << height;
}

::testing::AssertionResult RectIs(const tk::TRect& r, LONG left, LONG top, LONG width,
                                  LONG height) {
  // Converts the toolkit's rectangle so both kinds of bounds share one comparison and one failure
  // message.
  return RectIs(RECT{r.left, r.top, r.right, r.bottom}, left, top, width, height);
}

TEST(GameWindowLayout, IsAnUnownedCaptionlessPopupWithATaskbarButton) {
  HWND window = Form2->Handle();
  EXPECT_EQ(support::WindowText(window), L"Quorvale-V2.0");
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
  EXPECT_NE(style & WS_POPUP, 0U);
  // With no caption, thick frame or system menu, the painted title strip and the picture buttons
  // stand in for the system's title bar.
  EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0U);
  // WS_EX_APPWINDOW gives the unowned popup its own taskbar button.
  EXPECT_NE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(GetParent(window), nullptr);
  EXPECT_EQ(Form2->Color(), tk::clBlack);
}

TEST(GameWindowLayout, TakesItsSizeFromTheWorkArea) {
  // The expected bounds are derived from the work area by the test's own helper rather than by
  // ComputeSizeMode, so a wrong formula in either one shows up here.
  const game::WindowBounds expected =
      game::test_support::RequiredNormalBounds(game::test_support::WorkArea());
  RECT r{};
  GetWindowRect(Form2->Handle(), &r);
  EXPECT_EQ(r.right - r.left, expected.width);
  EXPECT_EQ(r.bottom - r.top, expected.height);
  EXPECT_EQ(Form2->Width(), expected.width);
  EXPECT_EQ(Form2->Height(), expected.height);
  EXPECT_FALSE(Form2->Maximized());
}

TEST(GameWindowLayout, PanelsLieInsideATwoPixelBand) {
  const RECT client = ClientRect(Form2->Handle());
  // The client width less a 2-pixel band on each side; Panel2 starts under the 30-pixel strip at
  // 32 and leaves 2 pixels at the bottom, hence bottom minus 34.
  const LONG inner = client.right - 4;
  EXPECT_TRUE(RectIs(RectInParent(Form2->Panel1->Handle()), 2, 2, inner, 30));
  EXPECT_TRUE(RectIs(RectInParent(Form2->Panel2->Handle()), 2, 32, inner, client.bottom - 34));
  // Panel3 is docked right inside Panel1's 5-pixel right padding.
  EXPECT_TRUE(RectIs(RectInParent(Form2->Panel3->Handle()), inner - 5 - 124, 0, 124, 30));
  // The logo panel sits at the strip's left, 273 pixels wide.
  EXPECT_TRUE(RectIs(RectInParent(Form2->Panel4->Handle()), 0, 0, 273, 30));
}

TEST(GameWindowLayout, ButtonsShareTheButtonPanel) {
  struct Button {
    const char* name;
    controls::TGraphicControl1* control;
    int left;
    bool visible;
  };
  // The buttons are 30 pixels wide at a 31-pixel pitch, so the last one ends at 123, inside the
  // 124-pixel panel; the restore button hides behind the maximize button's slot while the window
  // is not maximized.
  const Button buttons[] = {
      {"GraphicControl14", Form2->GraphicControl14, 0, true},
      {"GraphicControl13", Form2->GraphicControl13, 31, true},
      {"GraphicControl12", Form2->GraphicControl12, 62, true},
      {"GraphicControl15", Form2->GraphicControl15, 62, false},
      {"GraphicControl11", Form2->GraphicControl11, 93, true},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    ASSERT_NE(b.control, nullptr);
    EXPECT_EQ(b.control->Parent(), Form2->Panel3);
    EXPECT_TRUE(RectIs(b.control->BoundsRect(), b.left, 0, 30, 30));
    EXPECT_EQ(b.control->Visible(), b.visible);
  }
}

TEST(GameWindowLayout, LogoPanelHoldsPicturesAndTitle) {
  EXPECT_EQ(Form2->Image1->Parent(), Form2->Panel4);
  EXPECT_TRUE(RectIs(Form2->Image1->BoundsRect(), 0, 0, 146, 30));
  // Image2 overlaps Image1 by 10 pixels and ends at 273, exactly the panel's width.
  EXPECT_TRUE(RectIs(Form2->Image2->BoundsRect(), 136, 0, 137, 30));
  EXPECT_EQ(Form2->Label1->Parent(), Form2->Panel4);
  // Three spaces until a page's title replaces them.
  EXPECT_EQ(Form2->Label1->Caption(), L"   ");
  EXPECT_EQ(Form2->Label1->Left(), 152);
  EXPECT_EQ(Form2->Label1->Top(), 8);
}

TEST(GameWindowLayout, BrowserStartsHidden) {
  EXPECT_EQ(game::test_support::GameStandIn().Visible(), std::optional<bool>(false));
  EXPECT_EQ(Form2->WebBrowser1->Parent(), Form2->Panel2);
}

// Runs before any other test of this program shows the window.
TEST(GameWindowPlacement, FirstShowingCentresItLaterOnesKeepItsPlace) {
  ASSERT_EQ(IsWindowVisible(Form2->Handle()), FALSE);
  Form2->Show();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  RECT r{};
  GetWindowRect(Form2->Handle(), &r);
  // Centred on the whole screen with integer division, not on the work area.
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2);

  // After a move to (10, 20), hiding and showing again must leave the window there instead of
  // centring it again.
  Form2->SetBounds(10, 20, Form2->Width(), Form2->Height());
  Form2->Hide();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), false));
  Form2->Show();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  GetWindowRect(Form2->Handle(), &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
}

// Panel1's own surface shows the "Bitmap_1" tile, repeated from Panel1's
// client origin: between the logo and the buttons, and right of the buttons.
TEST(GameWindowTitleStrip, ShowsTheTileBetweenLogoAndButtons) {
  Form2->Show();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  // The tile's original BMP file, which this test program carries.
  const game::test_support::ScreenPixels tile =
      game::test_support::ReadBitmapResource(L"ORIGINAL_BITMAP_1");
  ASSERT_EQ(tile.width, 70);
  ASSERT_EQ(tile.height, 30);

  HWND panel = Form2->Panel1->Handle();
  POINT origin{0, 0};
  ClientToScreen(panel, &origin);
  const int width = Form2->Panel1->ClientWidth();
  const RECT strip{origin.x, origin.y, origin.x + width, origin.y + 30};
  const int logoRight = 273;
  // The button panel's left edge is the strip's width less its 5-pixel right padding and its
  // 124-pixel width.
  const int buttonsLeft = width - 5 - 124;
  const int buttonsRight = width - 5;

  auto mismatches = [&] {
    const game::test_support::ScreenPixels shown = game::test_support::ReadScreen(strip);
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < width; ++x) {
        // The panel's own surface is the gap between logo and buttons plus the padding right of
        // the buttons; the tile repeats from the panel's origin, so column 300 compares with tile
        // column 20.
        const bool ownSurface = (x >= logoRight && x < buttonsLeft) || x >= buttonsRight;
        if (ownSurface && shown.At(x, y) != tile.At(x % tile.width, y)) ++wrong;
      }
    }
    return wrong;
  };
  // The paint reaches the screen in its own time.
  support::PumpUntil([&] { return mismatches() == 0; });
  EXPECT_EQ(mismatches(), 0);
  // The tile is no plain maroon, so the match shows the strip was painted.
  EXPECT_NE(tile.At(10, 10), 0x800000U);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(GameWindowTitleStrip, TheBandAroundThePanelsIsBlack) {
  Form2->Show();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  RECT window{};
  GetWindowRect(Form2->Handle(), &window);
  // Two columns of the left band and two rows of the bottom band.
  const RECT left{window.left, window.top + 40, window.left + 2, window.top + 41};
  const RECT bottom{window.left + 40, window.bottom - 2, window.left + 41, window.bottom};
  auto black = [&] {
    const game::test_support::ScreenPixels a = game::test_support::ReadScreen(left);
    const game::test_support::ScreenPixels b = game::test_support::ReadScreen(bottom);
    // A value of zero is black.
    return a.At(0, 0) == 0 && a.At(1, 0) == 0 && b.At(0, 0) == 0 && b.At(0, 1) == 0;
  };
  support::PumpUntil(black);
  EXPECT_TRUE(black());
}

}  // namespace
