// The launcher window as the user sees it: a borderless, colour-keyed window
// centred on the screen, its controls where the layout puts them, and its
// answers to the hit test.

#include <gtest/gtest.h>

#include "controls/MyImage.h"
#include "deployment.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "tests/support/window_text.h"
#include "toolkit/std_controls.h"

namespace {

TEST(LauncherLayout, IsABorderlessColourKeyedWindow) {
  HWND window = Form1->Handle();
  EXPECT_EQ(support::WindowText(window), L"Quorvale1.0");
  RECT client{};
  GetClientRect(window, &client);
  // The client rectangle always starts at 0,0, so right and bottom are the width and height; the
  // centring test finds the outer window the same size, so no frame adds to it.
  EXPECT_EQ(client.right, 1134);
  EXPECT_EQ(client.bottom, 691);

  // A popup with neither caption nor sizing frame gets no moving or sizing from the system's
  // frame; the hit test below is what gives them back.
  LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_NE(style & WS_POPUP, 0);
  EXPECT_EQ(style & WS_CAPTION, 0);
  EXPECT_EQ(style & WS_THICKFRAME, 0);

  // Asserted rather than expected, so the attribute reads below run only on a layered window.
  ASSERT_NE(GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYERED, 0);
  COLORREF key = 0;
  BYTE alpha = 0;
  DWORD flags = 0;
  ASSERT_NE(GetLayeredWindowAttributes(window, &key, &alpha, &flags), FALSE);
  EXPECT_NE(flags & LWA_COLORKEY, 0U);
  // With LWA_COLORKEY, pixels of exactly this colour, aqua, are left out of the window on screen.
  EXPECT_EQ(key, RGB(0, 255, 255));
}

TEST(LauncherLayout, IsCentredOnTheScreen) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT r{};
  GetWindowRect(Form1->Handle(), &r);
  // Integer halving rounds down: on a 1920 x 1080 screen the window goes to (1920 - 1134) / 2 =
  // 393 and (1080 - 691) / 2 = 194.
  EXPECT_EQ(r.left, (screenWidth - 1134) / 2);
  EXPECT_EQ(r.top, (screenHeight - 691) / 2);
  EXPECT_EQ(r.right - r.left, 1134);
  EXPECT_EQ(r.bottom - r.top, 691);
}

// Formats a rectangle as left,top widthxheight for failure messages; {370, 195, 1045, 555} prints
// as 370,195 675x360.
std::string Text(const RECT& r) {
  return testing::PrintToString(r.left) + "," + testing::PrintToString(r.top) + " " +
         testing::PrintToString(r.right - r.left) + "x" + testing::PrintToString(r.bottom - r.top);
}

// One expected control: its parent as a pointer and its rectangle in the parent's client
// coordinates.
struct Placement {
  const char* name = nullptr;
  tk::TControl* control = nullptr;
  tk::TWinControl* parent = nullptr;
  RECT bounds{};  // left, top, right, bottom in the parent
  // The label sizes itself to its caption: the stored 74 x 13 are Tahoma's
  // measures, which the test display's fonts need not match.
  bool sizedByText = false;
};

TEST(LauncherLayout, ControlsSitWhereTheLayoutPutsThem) {
  TForm1& f = *Form1;
  // Bounds are written as left, top, left + width, top + height. WebBrowser1 is 681 x 366 at -3,
  // -3 inside the 675 x 360 Panel1, so it overhangs the panel by 3 pixels on every side.
  const Placement placements[] = {
      {"Image1", f.Image1, &f, {0, 0, 1134, 691}},
      {"Label1", f.Label1, &f, {971, 582, 971 + 74, 582 + 13}, true},
      {"Panel1", f.Panel1, &f, {370, 195, 370 + 675, 195 + 360}},
      {"WebBrowser1", f.WebBrowser1, f.Panel1, {-3, -3, -3 + 681, -3 + 366}},
      {"Panel_CloseBtn", f.Panel_CloseBtn, &f, {1050, 60, 1050 + 36, 60 + 36}},
      {"GraphicControl11", f.GraphicControl11, f.Panel_CloseBtn, {0, 0, 36, 36}},
      {"Btn_YXGW_Panel", f.Btn_YXGW_Panel, &f, {370, 104, 370 + 130, 104 + 60}},
      {"GraphicControl12", f.GraphicControl12, f.Btn_YXGW_Panel, {0, 0, 130, 60}},
      {"Btn_KSCZ_Panel", f.Btn_KSCZ_Panel, &f, {500, 104, 500 + 130, 104 + 60}},
      {"GraphicControl13", f.GraphicControl13, f.Btn_KSCZ_Panel, {0, 0, 130, 60}},
      {"Panel2", f.Panel2, &f, {785, 104, 785 + 130, 104 + 60}},
      {"GraphicControl14", f.GraphicControl14, f.Panel2, {0, 0, 130, 60}},
      {"Panel3", f.Panel3, &f, {915, 104, 915 + 130, 104 + 60}},
      {"GraphicControl15", f.GraphicControl15, f.Panel3, {0, 0, 130, 60}},
      {"Edit1", f.Edit1, &f, {120, 584, 120 + 366, 584 + 21}},
      {"Button1", f.Button1, &f, {492, 582, 492 + 75, 582 + 25}},
  };
  for (const Placement& p : placements) {
    // Names the control in any failure within this iteration.
    SCOPED_TRACE(p.name);
    // A null member would crash the calls below, so this ends the test.
    ASSERT_NE(p.control, nullptr);
    EXPECT_EQ(p.control->Parent(), p.parent);
    const tk::TRect b = p.control->BoundsRect();
    RECT bounds{b.left, b.top, b.right, b.bottom};
    // Only the label's top-left corner is fixed; its size follows the caption's measured text.
    if (p.sizedByText) {
      EXPECT_EQ(bounds.left, p.bounds.left);
      EXPECT_EQ(bounds.top, p.bounds.top);
    } else {
      // EqualRect needs all four edges to match.
      EXPECT_TRUE(EqualRect(&bounds, &p.bounds)) << Text(bounds);
    }
    // Windowed controls: the real window agrees.
    if (auto* windowed = dynamic_cast<tk::TWinControl*>(p.control)) {
      // Only controls that are TWinControl have a native window to check here; the rest are
      // checked only through BoundsRect.
      EXPECT_EQ(GetParent(windowed->Handle()), p.parent->Handle());
      // BoundsInParent maps the screen rectangle into the parent's client area, so the browser's
      // -3 offset in its panel must show in the native window too.
      RECT real = launcher::test_support::BoundsInParent(windowed->Handle());
      EXPECT_TRUE(EqualRect(&real, &p.bounds)) << Text(real);
    }
  }
}

TEST(LauncherLayout, TextsOfTheControls) {
  // The wide literals and QV_HOST_10_LOGIN concatenate at compile time, so the macro must expand
  // to a wide string literal.
  EXPECT_EQ(Form1->Edit1->Text(), L"http://" QV_HOST_10_LOGIN L"/clientindex.do?gid=212");
  // Both the toolkit's stored text and the native window's text are checked, so neither can drift
  // from the other.
  EXPECT_EQ(support::WindowText(Form1->Edit1->Handle()),
            L"http://" QV_HOST_10_LOGIN L"/clientindex.do?gid=212");
  // Written as escapes so the test does not depend on the source file's encoding.
  const std::wstring testCaption = L"\u6d4b\u8bd5\u8d70\u8d77";  // 测试走起
  EXPECT_EQ(Form1->Button1->Caption(), testCaption);
  EXPECT_EQ(support::WindowText(Form1->Button1->Handle()), testCaption);
  // Only the caption is checked for the label; no native window text is read for it.
  EXPECT_EQ(Form1->Label1->Caption(), L"version 1.0.4.9");
}

// The right and bottom 2-pixel bands size, the rest drags; also with the
// window on a monitor left of and above the primary one.
TEST(LauncherLayout, HitTestOnTheRealWindow) {
  HWND window = Form1->Handle();
  RECT home{};
  GetWindowRect(window, &home);
  // The second place has negative screen coordinates. MAKELPARAM keeps 16 bits of each, so a
  // handler reading them with LOWORD would see x = -1400 as 64136; only sign-extending reads pass
  // there.
  const POINT places[] = {{home.left, home.top}, {-1500, -900}};
  for (POINT place : places) {
    SCOPED_TRACE(testing::Message() << "window at " << place.x << "," << place.y);
    // SWP_NOSIZE makes the zero width and height ignored.
    SetWindowPos(window, nullptr, place.x, place.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r{};
    GetWindowRect(window, &r);
    // If the move did not take, the probes below would be aimed at the wrong place.
    ASSERT_EQ(r.left, place.x);
    const int L = r.left, T = r.top, W = r.right - r.left, H = r.bottom - r.top;
    struct Probe {
      int x, y;
      LRESULT hit;
    };
    // Points are screen coordinates. With W = 1134 and H = 691 the bands are x >= 1132 and y >=
    // 689: (1131, 690) is bottom only, (1131, 688) drags, and the top and left edges have no band,
    // so (0, 0) drags.
    const Probe probes[] = {
        {L + W - 2, T + 300, HTRIGHT},         {L + W - 1, T + 10, HTRIGHT},
        {L + 500, T + H - 2, HTBOTTOM},        {L + W - 3, T + H - 1, HTBOTTOM},
        {L + W - 2, T + H - 2, HTBOTTOMRIGHT}, {L + W - 1, T + H - 1, HTBOTTOMRIGHT},
        {L + 100, T + 300, HTCAPTION},         {L, T, HTCAPTION},
        {L + W - 3, T + H - 3, HTCAPTION},
    };
    for (const Probe& p : probes) {
      // WM_NCHITTEST carries screen coordinates; the failure message prints the probe relative to
      // the window's corner.
      EXPECT_EQ(SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y)), p.hit)
          << "at " << p.x - L << "," << p.y - T;
    }
  }
  // Puts the window back where it was found, so tests after this one see it centred again.
  SetWindowPos(window, nullptr, home.left, home.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace
