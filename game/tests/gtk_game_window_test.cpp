// The game window on Linux under a bare X server, before any game: its
// window, panels and buttons where the layout puts them, its size from the
// work area, the title strip's tile on the screen, and what real input does
// to it: the 2-pixel band resizes it (never below 800 x 600), the title
// strip's own surface drags it, a left double click there toggles its size,
// and its picture buttons show their skins.
//
// No window manager runs under Xvfb: GTK moves and sizes the window itself
// when a drag starts (it does so when no window manager offers to), and the
// work area is the whole screen.

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <string>

#include "app/tests/form_test_support.h"
#include "controls/MyImage.h"
#include "game/game_form.h"
#include "game/tests/gtk_game_support.h"
#include "launcher/enter_form.h"

namespace {

namespace gt = tk::gtk::test_support;
using game::test_support::BrowserFitsItsPanel;
using game::test_support::Drag;
using game::test_support::GameInFront;
using game::test_support::GameRect;
using game::test_support::RequiredMaximizedBounds;
using game::test_support::RequiredNormalBounds;

std::string PicturePath(const std::string& file) {
  return std::string(QV_PICTURES_DIR) + "/" + file;
}

// A control's real place in its parent's surface.
gt::ScreenRect PlaceInParent(tk::TWinControl* control) {
  return gt::AllocationIn(control->Handle(), control->Parent()->ClientWidget());
}

gt::ScreenRect BoundsOf(const tk::TControl* control) {
  const tk::TRect r = control->BoundsRect();
  return {r.left, r.top, r.Width(), r.Height()};
}

// ------------------------------------------------------------------ layout

// Runs before any other test of this program shows the window.
TEST(GameWindowPlacement, FirstShowingCentresItLaterOnesKeepItsPlace) {
  ASSERT_FALSE(gtk_widget_get_mapped(Form2->Handle()));
  ASSERT_TRUE(GameInFront());
  const gt::ScreenRect required = RequiredNormalBounds();
  GdkWindow* root = gdk_get_default_root_window();
  const gt::ScreenRect centred{(gdk_window_get_width(root) - required.width) / 2,
                               (gdk_window_get_height(root) - required.height) / 2, required.width,
                               required.height};
  EXPECT_EQ(GameRect(), centred) << gt::Describe(GameRect());

  Form2->SetBounds(10, 20, Form2->Width(), Form2->Height());
  Form2->Hide();
  ASSERT_TRUE(gt::PumpUntil([] { return gtk_widget_get_mapped(Form2->Handle()) == FALSE; }));
  ASSERT_TRUE(GameInFront());
  EXPECT_EQ(GameRect(), (gt::ScreenRect{10, 20, required.width, required.height}))
      << gt::Describe(GameRect());
  Form2->N4Click(nullptr);  // back to the normal place
}

TEST(GameWindowLayout, IsAnUndecoratedUnownedWindowWithATaskbarEntry) {
  GtkWindow* window = GTK_WINDOW(Form2->Handle());
  EXPECT_STREQ(gtk_window_get_title(window), "Quorvale-V2.0");
  EXPECT_FALSE(gtk_window_get_decorated(window));
  EXPECT_TRUE(gtk_window_get_resizable(window));
  EXPECT_FALSE(gtk_window_get_skip_taskbar_hint(window));
  EXPECT_EQ(gtk_window_get_transient_for(window), nullptr);
  EXPECT_EQ(Form2->Color(), tk::clBlack);
}

TEST(GameWindowLayout, TakesItsSizeFromTheWorkArea) {
  ASSERT_TRUE(GameInFront());
  const gt::ScreenRect required = RequiredNormalBounds();
  const gt::ScreenRect real = GameRect();
  EXPECT_EQ(real.width, required.width);
  EXPECT_EQ(real.height, required.height);
  EXPECT_EQ(Form2->Width(), required.width);
  EXPECT_EQ(Form2->Height(), required.height);
  EXPECT_FALSE(Form2->Maximized());
}

TEST(GameWindowLayout, PanelsLieInsideATwoPixelBandAndTheButtonsShareTheirPanel) {
  ASSERT_TRUE(GameInFront());
  const gt::ScreenRect window = GameRect();
  const int inner = window.width - 4;
  EXPECT_EQ(PlaceInParent(Form2->Panel1), (gt::ScreenRect{2, 2, inner, 30}));
  EXPECT_EQ(PlaceInParent(Form2->Panel2), (gt::ScreenRect{2, 32, inner, window.height - 34}));
  // Panel3 is docked right inside Panel1's 5-pixel right padding.
  EXPECT_EQ(PlaceInParent(Form2->Panel3), (gt::ScreenRect{inner - 5 - 124, 0, 124, 30}));
  EXPECT_EQ(PlaceInParent(Form2->Panel4), (gt::ScreenRect{0, 0, 273, 30}));
  EXPECT_TRUE(BrowserFitsItsPanel());

  struct Button {
    const char* name;
    controls::TGraphicControl1* control;
    int left;
    bool visible;
  };
  const Button buttons[] = {
      {"GraphicControl14", Form2->GraphicControl14, 0, true},
      {"GraphicControl13", Form2->GraphicControl13, 31, true},
      {"GraphicControl12", Form2->GraphicControl12, 62, true},
      {"GraphicControl15", Form2->GraphicControl15, 62, false},
      {"GraphicControl11", Form2->GraphicControl11, 93, true},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.control->Parent(), Form2->Panel3);
    EXPECT_EQ(BoundsOf(b.control), (gt::ScreenRect{b.left, 0, 30, 30}));
    EXPECT_EQ(b.control->Visible(), b.visible);
  }
  EXPECT_EQ(Form2->Image1->Parent(), Form2->Panel4);
  EXPECT_EQ(BoundsOf(Form2->Image1), (gt::ScreenRect{0, 0, 146, 30}));
  EXPECT_EQ(BoundsOf(Form2->Image2), (gt::ScreenRect{136, 0, 137, 30}));
  EXPECT_EQ(Form2->Label1->Caption(), L"   ");
  EXPECT_EQ(Form2->Label1->Left(), 152);
  EXPECT_EQ(Form2->Label1->Top(), 8);
}

// ------------------------------------------------------------- title strip

// Panel1's own surface shows the "Bitmap_1" tile, repeated from Panel1's
// origin: between the logo and the buttons, and right of the buttons.
TEST(GameWindowTitleStrip, ShowsTheTileBetweenLogoAndButtonsAndABlackBand) {
  ASSERT_TRUE(GameInFront());
  const gt::Pixels tile = gt::ReadPictureFile(PicturePath("bitmap_1.bmp"));
  ASSERT_EQ(tile.width, 70);
  ASSERT_EQ(tile.height, 30);
  // The tile is no plain maroon, so a match shows that the strip was painted.
  EXPECT_NE(tile.At(10, 10), 0x800000U);

  const gt::ScreenRect window = GameRect();
  const int width = window.width - 4;
  const int logoRight = 273;
  const int buttonsLeft = width - 5 - 124;
  const int buttonsRight = width - 5;
  auto mismatches = [&] {
    const gt::Pixels shown = gt::ReadScreen({window.x + 2, window.y + 2, width, 30});
    int wrong = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < width; ++x) {
        const bool ownSurface = (x >= logoRight && x < buttonsLeft) || x >= buttonsRight;
        if (ownSurface && shown.At(x, y) != tile.At(x % tile.width, y)) ++wrong;
      }
    }
    return wrong;
  };
  EXPECT_TRUE(gt::PumpUntil([&] { return mismatches() == 0; })) << mismatches() << " pixels";

  // Two columns of the left band and two rows of the bottom band.
  auto black = [&] {
    const gt::Pixels left = gt::ReadScreen({window.x, window.y + 40, 2, 1});
    const gt::Pixels bottom = gt::ReadScreen({window.x + 40, window.y + window.height - 2, 1, 2});
    return left.At(0, 0) == 0 && left.At(1, 0) == 0 && bottom.At(0, 0) == 0 && bottom.At(0, 1) == 0;
  };
  EXPECT_TRUE(gt::PumpUntil(black));
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

// ------------------------------------------------------------ real sizing

class GameWindowSizing : public ::testing::Test {
 protected:
  void SetUp() override {
    Form1->Hide();
    ASSERT_TRUE(GameInFront());
    Form2->N4Click(nullptr);  // normal mode, whatever a test left
    gt::Settle();
    ASSERT_FALSE(Form2->Maximized());
    ASSERT_EQ(GameRect(), RequiredNormalBounds());
  }
  void TearDown() override {
    Form2->N4Click(nullptr);
    Form1->Show();
    gt::Settle();
    EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  }
};

// A point of the window as offsets from its corners.
struct Point {
  int dx;  // from the left edge, or from the right edge when negative
  int dy;  // from the top edge, or from the bottom edge when negative
};

gt::ScreenRect Inside(const gt::ScreenRect& r, Point p, int& x, int& y) {
  x = p.dx >= 0 ? r.x + p.dx : r.x + r.width + p.dx;
  y = p.dy >= 0 ? r.y + p.dy : r.y + r.height + p.dy;
  return r;
}

// What a drag from a point of the band does, by the rule: the 2-pixel band
// resizes by the side it lies on, its top row moves the window instead; a
// corner resizes both sides.
struct FrameDrag {
  const char* where;
  Point at;
  int dx, dy;  // the pointer's way
  bool maximized;
  // The change of each side: left, top, right, bottom.
  int left, top, right, bottom;
};

const FrameDrag kFrameDrags[] = {
    {"right band", {-1, 300}, 40, 30, false, 0, 0, 40, 0},
    {"right band, inner column", {-2, 300}, -50, 10, false, 0, 0, -50, 0},
    {"bottom band", {300, -1}, 40, 30, false, 0, 0, 0, 30},
    {"bottom-right corner", {-1, -1}, 40, 30, false, 0, 0, 40, 30},
    {"left band", {0, 300}, -40, 30, false, -40, 0, 0, 0},
    {"top band's second row", {300, 1}, 40, -30, false, 0, -30, 0, 0},
    {"top-left corner", {1, 1}, -30, -20, false, -30, -20, 0, 0},
    {"bottom-left corner", {1, -1}, -30, 20, false, -30, 0, 0, 20},
    {"top row", {300, 0}, 40, 30, false, 40, 30, 40, 30},
    // Maximized, the frame still resizes but the top row no longer moves.
    {"top row, maximized", {300, 0}, 40, 30, true, 0, 0, 0, 0},
    {"right band, maximized", {-1, 300}, -60, 0, true, 0, 0, -60, 0},
};

TEST_F(GameWindowSizing, DragsOnTheBandResizeOrMoveByTheRule) {
  for (const FrameDrag& d : kFrameDrags) {
    SCOPED_TRACE(d.where);
    Form2->N4Click(nullptr);
    if (d.maximized) Form2->GraphicControl12Click(nullptr);
    gt::Settle();
    const gt::ScreenRect before = GameRect();
    int x = 0;
    int y = 0;
    Inside(before, d.at, x, y);
    Drag(x, y, d.dx, d.dy);
    const gt::ScreenRect after = GameRect();
    const gt::ScreenRect expected{before.x + d.left, before.y + d.top,
                                  before.width - d.left + d.right,
                                  before.height - d.top + d.bottom};
    EXPECT_EQ(after, expected) << gt::Describe(after);
    EXPECT_EQ(Form2->Maximized(), d.maximized);
    EXPECT_EQ(Form2->Width(), after.width);
    EXPECT_EQ(Form2->Height(), after.height);
    EXPECT_TRUE(BrowserFitsItsPanel());
  }
}

// Dragging a side far inward stops at the minimum. Only the right and
// bottom sides: without a window manager, GTK keeps the size's minimum when
// the left or top side is dragged past it, but moves the window on with the
// pointer, where Windows leaves the far side in place.
TEST_F(GameWindowSizing, NoDragMakesItSmallerThan800By600) {
  struct Case {
    const char* where;
    Point at;
    int dx, dy;
    int width, height;  // -1: unchanged
  };
  const Case cases[] = {
      {"right band", {-1, 300}, -1200, 0, 800, -1},
      {"bottom band", {300, -1}, 0, -700, -1, 600},
      {"bottom-right corner", {-1, -1}, -1200, -700, 800, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    Form2->N4Click(nullptr);
    gt::Settle();
    const gt::ScreenRect before = GameRect();
    int x = 0;
    int y = 0;
    Inside(before, c.at, x, y);
    Drag(x, y, c.dx, c.dy);
    const gt::ScreenRect after = GameRect();
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(after.width, c.width < 0 ? before.width : c.width);
    EXPECT_EQ(after.height, c.height < 0 ? before.height : c.height);
    EXPECT_TRUE(BrowserFitsItsPanel());
  }
}

// ----------------------------------------------------- the title strip's own

enum class Where { kStrip, kLogo, kButtons };

// A point of the title strip's own surface, of the logo panel or of the
// button panel, on the screen.
void PointOn(Where where, int& x, int& y) {
  const gt::ScreenRect logo = gt::AllocationOnScreen(Form2->Panel4->Handle());
  const gt::ScreenRect buttons = gt::AllocationOnScreen(Form2->Panel3->Handle());
  const gt::ScreenRect strip = gt::AllocationOnScreen(Form2->Panel1->Handle());
  switch (where) {
    case Where::kStrip:
      x = (logo.x + logo.width + buttons.x) / 2;
      y = strip.y + strip.height / 2;
      break;
    case Where::kLogo:
      x = logo.x + logo.width / 2;
      y = logo.y + logo.height / 2;
      break;
    case Where::kButtons:
      x = buttons.x + buttons.width / 2;
      y = buttons.y + buttons.height / 2;
      break;
  }
}

TEST_F(GameWindowSizing, APressOnTheTitleStripItselfDragsTheWindowUnlessMaximized) {
  struct Case {
    const char* what;
    Where where;
    unsigned button;
    bool maximized;
    bool drags;
  };
  const Case cases[] = {
      {"left press on the strip", Where::kStrip, gt::kLeftButton, false, true},
      {"right press on the strip", Where::kStrip, gt::kRightButton, false, false},
      {"left press on the logo panel", Where::kLogo, gt::kLeftButton, false, false},
      {"left press on the title buttons", Where::kButtons, gt::kLeftButton, false, false},
      {"left press on the strip, maximized", Where::kStrip, gt::kLeftButton, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Form2->N4Click(nullptr);
    if (c.maximized) Form2->GraphicControl12Click(nullptr);
    gt::Settle();
    int x = 0;
    int y = 0;
    PointOn(c.where, x, y);
    const gt::ScreenRect before = GameRect();
    Drag(x, y, 40, 30, c.button);
    int px = 0;
    int py = 0;
    gt::PointerPosition(px, py);
    ASSERT_EQ(px - x, 40) << "the pointer did not move";
    const gt::ScreenRect after = GameRect();
    const int moved = c.drags ? 1 : 0;
    EXPECT_EQ(after, (gt::ScreenRect{before.x + 40 * moved, before.y + 30 * moved, before.width,
                                     before.height}))
        << gt::Describe(after);
    EXPECT_EQ(Form2->Maximized(), c.maximized);
  }
}

// A left double click on the strip toggles between the normal and the
// maximized size; the right button's does nothing, nor one on the logo.
TEST_F(GameWindowSizing, ADoubleClickOnTheTitleStripTogglesTheSize) {
  struct Case {
    const char* what;
    Where where;
    unsigned button;
    bool maximizedAfter;
  };
  const Case cases[] = {
      {"left, normal", Where::kStrip, gt::kLeftButton, true},
      {"left, maximized", Where::kStrip, gt::kLeftButton, false},
      {"right", Where::kStrip, gt::kRightButton, false},
      {"left, normal again", Where::kStrip, gt::kLeftButton, true},
      {"right, maximized", Where::kStrip, gt::kRightButton, true},
      {"left on the logo, maximized", Where::kLogo, gt::kLeftButton, true},
      {"left, back to normal", Where::kStrip, gt::kLeftButton, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int x = 0;
    int y = 0;
    PointOn(c.where, x, y);
    gt::MovePointerTo(x, y);
    gt::Settle();
    gt::DoubleClickAt(x, y, c.button, gt::Settle);
    gt::Settle();
    EXPECT_EQ(Form2->Maximized(), c.maximizedAfter);
    EXPECT_EQ(GameRect(), c.maximizedAfter ? RequiredMaximizedBounds() : RequiredNormalBounds())
        << gt::Describe(GameRect());
    EXPECT_EQ(Form2->GraphicControl12->Visible(), !c.maximizedAfter);
    EXPECT_EQ(Form2->GraphicControl15->Visible(), c.maximizedAfter);
    EXPECT_TRUE(BrowserFitsItsPanel());
  }
}

// --------------------------------------------------------- picture buttons

struct PictureButton {
  const char* name;
  controls::TGraphicControl1* TForm2::*button;
  const char* stem;  // the skins' files: <stem>_normal.bmp, ...
};

const PictureButton kPictureButtons[] = {
    {"menu", &TForm2::GraphicControl14, "title_menu"},
    {"minimize", &TForm2::GraphicControl13, "title_min"},
    {"maximize", &TForm2::GraphicControl12, "title_max"},
    {"close", &TForm2::GraphicControl11, "title_close"},
};

TEST_F(GameWindowSizing, TitleButtonsShowNormalOverDownOverAndNormalAgain) {
  int restX = 0;
  int restY = 0;
  PointOn(Where::kStrip, restX, restY);
  for (const PictureButton& b : kPictureButtons) {
    SCOPED_TRACE(b.name);
    controls::TGraphicControl1* button = Form2->*b.button;
    const gt::Pixels normal = gt::ReadPictureFile(PicturePath(std::string(b.stem) + "_normal.bmp"));
    const gt::Pixels over = gt::ReadPictureFile(PicturePath(std::string(b.stem) + "_over.bmp"));
    const gt::Pixels down = gt::ReadPictureFile(PicturePath(std::string(b.stem) + "_down.bmp"));
    ASSERT_EQ(normal.width, 30);
    // The button's place from the layout, on its panel.
    const gt::ScreenRect panel = gt::AllocationOnScreen(Form2->Panel3->Handle());
    const int x = panel.x + button->Left();
    const int y = panel.y + button->Top();
    game::test_support::ButtonClicksHeld held(button);

    gt::MovePointerTo(restX, restY);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, normal) == 0; }))
        << "at rest";
    gt::Settle();  // a repaint still due would draw the normal skin over the hover's
    gt::MovePointerTo(x + 15, y + 15);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, over) == 0; }))
        << "pointer over it";
    gt::PressButton(gt::kLeftButton);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, down) == 0; })) << "pressed";
    EXPECT_EQ(held.clicks.count, 0);
    gt::ReleaseButton(gt::kLeftButton);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, over) == 0; })) << "released";
    EXPECT_TRUE(gt::PumpUntil([&] { return held.clicks.count == 1; }));
    gt::MovePointerTo(restX, restY);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, normal) == 0; }))
        << "pointer gone";
    gt::Settle();
    EXPECT_EQ(held.clicks.count, 1);
  }
}

// The maximize and restore buttons share a place; a real click on the one
// that shows changes the size and shows the other.
TEST_F(GameWindowSizing, AClickOnTheSizeButtonThatShowsMaximizesOrRestores) {
  for (bool maximizedBefore : {false, true}) {
    SCOPED_TRACE(maximizedBefore ? "restore" : "maximize");
    const gt::ScreenRect panel = gt::AllocationOnScreen(Form2->Panel3->Handle());
    gt::LeftClickAt(panel.x + 62 + 15, panel.y + 15);
    gt::Settle();
    EXPECT_EQ(Form2->Maximized(), !maximizedBefore);
    EXPECT_EQ(GameRect(), maximizedBefore ? RequiredNormalBounds() : RequiredMaximizedBounds());
    EXPECT_EQ(Form2->GraphicControl12->Visible(), maximizedBefore);
    EXPECT_EQ(Form2->GraphicControl15->Visible(), !maximizedBefore);
  }
}

}  // namespace
