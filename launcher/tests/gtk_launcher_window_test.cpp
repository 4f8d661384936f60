// The launcher window on Linux, as the user sees it under a bare X server:
// an undecorated window of the layout's size centred on the screen, its
// controls where the layout puts them, shaped by its key colour so that
// clicks on keyed pixels reach the window below, moved by a drag of its
// picture, and picture buttons that show their skins as the pointer comes,
// presses and goes. All input is real (XTest).
//
// Linux differs from Windows in two ways that show here: X11 has no colour
// key for a window, so the form shapes its window to the pixels that are not
// of the key (input and drawing alike); and no window manager runs under
// Xvfb, so the drags are GTK's own (it moves the window itself when no
// window manager offers to).

#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "app/tests/form_test_support.h"
#include "controls/MyImage.h"
#include "deployment.h"
#include "launcher/enter_form.h"
#include "toolkit/gtk/tests/window_test_support.h"
#include "toolkit/gtk/tests/xtest_input.h"
#include "toolkit/std_controls.h"

namespace {

namespace gt = tk::gtk::test_support;

// The layout's numbers.
constexpr int kClientWidth = 1134;
constexpr int kClientHeight = 691;
constexpr uint32_t kAqua = 0x00FFFF;  // the layout's TransparentColorValue, clAqua

GtkWidget* Window() {
  return Form1->Handle();
}

gt::ScreenRect LauncherRect() {
  return gt::ServerRectOf(Window());
}

gt::ScreenRect RootSize() {
  GdkWindow* root = gdk_get_default_root_window();
  return {0, 0, gdk_window_get_width(root), gdk_window_get_height(root)};
}

std::string PicturePath(const std::string& file) {
  return std::string(QV_PICTURES_DIR) + "/" + file;
}

// The launcher shown and in front, as after start-up.
class LauncherWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    gt::StillTheme();
    Form1->Show();
    Form1->BringToFront();
    ASSERT_TRUE(gt::PumpUntil([] { return gtk_widget_get_mapped(Window()) != FALSE; }));
    gt::Settle();
    errors_ = app::test_support::ReportedErrors().size();
  }
  void TearDown() override { EXPECT_EQ(app::test_support::ReportedErrors().size(), errors_); }

 private:
  size_t errors_ = 0;
};

TEST_F(LauncherWindow, IsAnUndecoratedWindowOfTheLayoutsSizeCentredOnTheScreen) {
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(Window())), "Quorvale1.0");
  EXPECT_FALSE(gtk_window_get_decorated(GTK_WINDOW(Window())));
  const gt::ScreenRect screen = RootSize();
  const gt::ScreenRect expected{(screen.width - kClientWidth) / 2,
                                (screen.height - kClientHeight) / 2, kClientWidth, kClientHeight};
  EXPECT_EQ(LauncherRect(), expected) << gt::Describe(LauncherRect());
}

struct Placement {
  const char* name = nullptr;
  tk::TControl* control = nullptr;
  tk::TWinControl* parent = nullptr;
  gt::ScreenRect bounds;  // in the parent's client area
  // The label sizes itself to its caption in the display's fonts.
  bool sizedByText = false;
};

TEST_F(LauncherWindow, ControlsSitWhereTheLayoutPutsThem) {
  TForm1& f = *Form1;
  const Placement placements[] = {
      {"Image1", f.Image1, &f, {0, 0, 1134, 691}},
      {"Label1", f.Label1, &f, {971, 582, 74, 13}, true},
      {"Panel1", f.Panel1, &f, {370, 195, 675, 360}},
      {"WebBrowser1", f.WebBrowser1, f.Panel1, {-3, -3, 681, 366}},
      {"Panel_CloseBtn", f.Panel_CloseBtn, &f, {1050, 60, 36, 36}},
      {"GraphicControl11", f.GraphicControl11, f.Panel_CloseBtn, {0, 0, 36, 36}},
      {"Btn_YXGW_Panel", f.Btn_YXGW_Panel, &f, {370, 104, 130, 60}},
      {"GraphicControl12", f.GraphicControl12, f.Btn_YXGW_Panel, {0, 0, 130, 60}},
      {"Btn_KSCZ_Panel", f.Btn_KSCZ_Panel, &f, {500, 104, 130, 60}},
      {"GraphicControl13", f.GraphicControl13, f.Btn_KSCZ_Panel, {0, 0, 130, 60}},
      {"Panel2", f.Panel2, &f, {785, 104, 130, 60}},
      {"GraphicControl14", f.GraphicControl14, f.Panel2, {0, 0, 130, 60}},
      {"Panel3", f.Panel3, &f, {915, 104, 130, 60}},
      {"GraphicControl15", f.GraphicControl15, f.Panel3, {0, 0, 130, 60}},
      {"Edit1", f.Edit1, &f, {120, 584, 366, 21}},
      {"Button1", f.Button1, &f, {492, 582, 75, 25}},
  };
  for (const Placement& p : placements) {
    SCOPED_TRACE(p.name);
    ASSERT_NE(p.control, nullptr);
    EXPECT_EQ(p.control->Parent(), p.parent);
    const tk::TRect b = p.control->BoundsRect();
    const gt::ScreenRect bounds{b.left, b.top, b.Width(), b.Height()};
    if (p.sizedByText) {
      EXPECT_EQ(bounds.x, p.bounds.x);
      EXPECT_EQ(bounds.y, p.bounds.y);
    } else {
      EXPECT_EQ(bounds, p.bounds) << gt::Describe(bounds);
    }
    // Windowed controls: GTK puts and sizes the real widget there.
    if (auto* windowed = dynamic_cast<tk::TWinControl*>(p.control)) {
      GtkWidget* widget = windowed->Handle();
      ASSERT_TRUE(gtk_widget_get_mapped(widget));
      const gt::ScreenRect real = gt::AllocationIn(widget, p.parent->ClientWidget());
      EXPECT_EQ(real, p.bounds) << gt::Describe(real);
    }
  }
}

TEST_F(LauncherWindow, TextsOfTheControls) {
  const std::wstring url = L"http://" QV_HOST_10_LOGIN L"/clientindex.do?gid=212";
  EXPECT_EQ(gtk_entry_get_text(GTK_ENTRY(Form1->Edit1->Handle())),
            std::string(url.begin(), url.end()));
  EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(Form1->Button1->Handle())),
               "\xe6\xb5\x8b\xe8\xaf\x95\xe8\xb5\xb0\xe8\xb5\xb7");  // 测试走起
  EXPECT_EQ(Form1->Label1->Caption(), L"version 1.0.4.9");
}

// ----------------------------------------------------- the colour-keyed shape

// The background picture, stretched over the client area: a client point
// whose whole neighbourhood in the picture is clear shows the form's colour,
// the key; one whose neighbourhood is opaque shows the picture.
class Background {
 public:
  Background() : picture_(gt::ReadPictureFile(PicturePath("launcher_bg.png"))) {}

  bool Loaded() const { return picture_.width > 0 && !picture_.alpha.empty(); }

  // Every picture pixel the stretch may sample for the client point has
  // this alpha.
  bool AllAlpha(int clientX, int clientY, uint8_t alpha) const {
    const int sx = clientX * picture_.width / kClientWidth;
    for (int y = clientY - 2; y <= clientY + 2; ++y) {
      for (int x = sx - 2; x <= sx + 2; ++x) {
        const int px = std::clamp(x, 0, picture_.width - 1);
        const int py = std::clamp(y, 0, picture_.height - 1);
        if (picture_.AlphaAt(px, py) != alpha) return false;
      }
    }
    return true;
  }

 private:
  gt::Pixels picture_;
};

// Counts the presses that reach the launcher's own surface.
class SurfacePresses {
 public:
  SurfacePresses()
      : widget_(Form1->ClientWidget()),
        handler_(g_signal_connect(widget_, "event", G_CALLBACK(&Event), this)) {}
  ~SurfacePresses() { g_signal_handler_disconnect(widget_, handler_); }
  SurfacePresses(const SurfacePresses&) = delete;
  SurfacePresses& operator=(const SurfacePresses&) = delete;

  int Count() const { return count_; }

 private:
  static gboolean Event(GtkWidget* /*widget*/, GdkEvent* event, gpointer self) {
    if (event->type == GDK_BUTTON_PRESS) ++static_cast<SurfacePresses*>(self)->count_;
    return FALSE;
  }
  GtkWidget* widget_;
  gulong handler_;
  int count_ = 0;
};

struct ShapeCase {
  const char* where;
  int x, y;  // client point
  bool keyed;
};

TEST_F(LauncherWindow, AClickOnAKeyedPixelReachesTheWindowBelowAndOnTheSolidPartTheLauncher) {
  const Background background;
  ASSERT_TRUE(background.Loaded());
  const ShapeCase cases[] = {
      {"top left corner", 4, 4, true},
      {"bottom right corner", 1125, 685, true},
      {"beside the close button", 1120, 20, true},
      {"the left picture", 100, 300, false},
      {"the picture below the browser", 700, 590, false},
      {"below the left picture", 300, 650, true},
      // The right and bottom 2-pixel bands, which would size the window, lie
      // on keyed pixels all along: no click reaches them, here or on Windows.
      {"the right band", kClientWidth - 1, 300, true},
      {"the bottom band", 500, kClientHeight - 2, true},
  };
  const gt::ScreenRect home = LauncherRect();
  // Below the launcher, covering it and a margin around it.
  constexpr int kMargin = 10;
  gt::PressCountingWindow below(home.x - kMargin, home.y - kMargin, home.width + 2 * kMargin,
                                home.height + 2 * kMargin);
  gtk_widget_show_all(below.Window());
  ASSERT_TRUE(gt::PumpUntil([&] { return gtk_widget_get_mapped(below.Window()) != FALSE; }));
  gdk_window_lower(gtk_widget_get_window(below.Window()));
  gt::Settle();
  const uint32_t belowColour = gt::ScreenPixel(home.x - kMargin / 2, home.y - kMargin / 2);

  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.where);
    // The picture decides what the case is, not the case's own word.
    ASSERT_TRUE(background.AllAlpha(c.x, c.y, c.keyed ? 0 : 255)) << "not the part it names";
    // A keyed pixel shows the window below; the key colour never shows.
    const uint32_t shown = gt::ScreenPixel(home.x + c.x, home.y + c.y);
    EXPECT_NE(shown, kAqua);
    if (c.keyed) {
      EXPECT_EQ(shown, belowColour);
    }
    const int belowBefore = below.Presses();
    SurfacePresses launcher;
    gt::LeftClickAt(home.x + c.x, home.y + c.y);
    gt::Settle();
    EXPECT_EQ(below.Presses() - belowBefore, c.keyed ? 1 : 0);
    EXPECT_EQ(launcher.Count(), c.keyed ? 0 : 1);
    EXPECT_EQ(LauncherRect(), home) << "a click is no drag";
  }
}

// ------------------------------------------------------------- moving it

// Presses the left button at a screen point, moves the pointer by (dx, dy)
// in steps with it held, and releases it, each step handled before the next
// as a hand would give them.
void Drag(int x, int y, int dx, int dy) {
  gt::MovePointerTo(x, y);
  gt::Settle();
  gt::PressButton(gt::kLeftButton);
  gt::Settle();
  constexpr int kSteps = 4;
  for (int i = 1; i <= kSteps; ++i) {
    gt::MovePointerTo(x + dx * i / kSteps, y + dy * i / kSteps);
    gt::Settle();
  }
  gt::ReleaseButton(gt::kLeftButton);
  gt::Settle();
}

struct DragCase {
  const char* where;
  int x, y;  // client point
  int dx, dy;
};

TEST_F(LauncherWindow, DraggingThePictureMovesTheWindowByThePointersWay) {
  const Background background;
  ASSERT_TRUE(background.Loaded());
  const DragCase cases[] = {
      {"the left picture", 100, 300, 40, 30},
      {"the picture below the browser", 700, 590, -70, -25},
  };
  const gt::ScreenRect home = LauncherRect();
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.where);
    ASSERT_TRUE(background.AllAlpha(c.x, c.y, 255));
    const gt::ScreenRect before = LauncherRect();
    Drag(before.x + c.x, before.y + c.y, c.dx, c.dy);
    const gt::ScreenRect after = LauncherRect();
    EXPECT_EQ(after,
              (gt::ScreenRect{before.x + c.dx, before.y + c.dy, before.width, before.height}))
        << gt::Describe(after);
  }
  Form1->SetBounds(home.x, home.y, Form1->Width(), Form1->Height());
  gt::Settle();
  EXPECT_EQ(LauncherRect(), home);
}

// --------------------------------------------------------- picture buttons

class ClickCounter {
 public:
  void Clicked(tk::TObject* /*sender*/) { ++count; }
  int count = 0;
};

struct PictureButton {
  const char* name;
  controls::TGraphicControl1* TForm1::*button;
  const char* stem;  // the skins' file names: <stem>_normal.bmp, ...
};

const PictureButton kPictureButtons[] = {
    {"close", &TForm1::GraphicControl11, "close"},
    {"site", &TForm1::GraphicControl12, "site"},
    {"pay", &TForm1::GraphicControl13, "pay"},
    {"service", &TForm1::GraphicControl14, "service"},
    {"forum", &TForm1::GraphicControl15, "forum"},
};

// Where the left picture is: a point of the launcher's surface away from
// every button.
constexpr int kRestX = 100;
constexpr int kRestY = 300;

TEST_F(LauncherWindow, PictureButtonsShowNormalOverDownOverAndNormalAgain) {
  const gt::ScreenRect window = LauncherRect();
  for (const PictureButton& b : kPictureButtons) {
    SCOPED_TRACE(b.name);
    controls::TGraphicControl1* button = Form1->*b.button;
    const gt::Pixels normal = gt::ReadPictureFile(PicturePath(std::string(b.stem) + "_normal.bmp"));
    const gt::Pixels over = gt::ReadPictureFile(PicturePath(std::string(b.stem) + "_over.bmp"));
    const gt::Pixels down = gt::ReadPictureFile(PicturePath(std::string(b.stem) + "_down.bmp"));
    ASSERT_GT(normal.width, 0);
    // The button's place from the layout: its panel's corner in the form.
    const tk::TControl* panel = button->Parent();
    const int x = window.x + panel->Left() + button->Left();
    const int y = window.y + panel->Top() + button->Top();
    const int cx = x + normal.width / 2;
    const int cy = y + normal.height / 2;
    // The click is counted here instead of running the button's action.
    const tk::TNotifyEvent action = button->OnClick();
    ClickCounter clicks;
    button->SetOnClick(tk::TNotifyEvent::Bind<&ClickCounter::Clicked>(&clicks));

    gt::MovePointerTo(window.x + kRestX, window.y + kRestY);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, normal) == 0; }))
        << "at rest: " << gt::ScreenMismatches(x, y, normal) << " pixels differ";
    // A repaint still due would draw the normal skin over the hover's.
    gt::Settle();
    gt::MovePointerTo(cx, cy);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, over) == 0; }))
        << "pointer over it: " << gt::ScreenMismatches(x, y, over) << " pixels differ";
    gt::PressButton(gt::kLeftButton);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, down) == 0; }))
        << "pressed: " << gt::ScreenMismatches(x, y, down) << " pixels differ";
    EXPECT_EQ(clicks.count, 0);
    gt::ReleaseButton(gt::kLeftButton);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, over) == 0; }))
        << "released: " << gt::ScreenMismatches(x, y, over) << " pixels differ";
    EXPECT_TRUE(gt::PumpUntil([&] { return clicks.count == 1; }));
    gt::MovePointerTo(window.x + kRestX, window.y + kRestY);
    EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, normal) == 0; }))
        << "pointer gone: " << gt::ScreenMismatches(x, y, normal) << " pixels differ";
    gt::Settle();
    EXPECT_EQ(clicks.count, 1);
    button->SetOnClick(action);
  }
}

TEST_F(LauncherWindow, AReleaseAwayFromAPressedButtonClicksNothing) {
  const gt::ScreenRect window = LauncherRect();
  controls::TGraphicControl1* button = Form1->GraphicControl11;
  const gt::Pixels normal = gt::ReadPictureFile(PicturePath("close_normal.bmp"));
  const gt::Pixels down = gt::ReadPictureFile(PicturePath("close_down.bmp"));
  const int x = window.x + 1050;
  const int y = window.y + 60;
  const tk::TNotifyEvent action = button->OnClick();
  ClickCounter clicks;
  button->SetOnClick(tk::TNotifyEvent::Bind<&ClickCounter::Clicked>(&clicks));

  gt::MovePointerTo(x + 18, y + 18);
  gt::Settle();
  gt::PressButton(gt::kLeftButton);
  EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, down) == 0; }));
  // Away over the launcher's own picture, and released there.
  gt::MovePointerTo(window.x + 700, window.y + 590);
  gt::Settle();
  gt::ReleaseButton(gt::kLeftButton);
  gt::Settle();
  EXPECT_EQ(clicks.count, 0);
  EXPECT_TRUE(gt::PumpUntil([&] { return gt::ScreenMismatches(x, y, normal) == 0; }))
      << gt::ScreenMismatches(x, y, normal) << " pixels differ from the normal skin";
  button->SetOnClick(action);
}

}  // namespace
