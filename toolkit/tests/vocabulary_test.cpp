#include "toolkit/vocabulary.h"

#include <gtest/gtest.h>

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>

// The codes are the system's own: where its headers exist, they must agree.
static_assert(tk::kWmContextMenu == WM_CONTEXTMENU);
static_assert(tk::kWmNcRButtonDown == WM_NCRBUTTONDOWN);
static_assert(tk::kWmNcRButtonDblClk == WM_NCRBUTTONDBLCLK);
static_assert(tk::kWmKeyDown == WM_KEYDOWN);
static_assert(tk::kWmRButtonDown == WM_RBUTTONDOWN);
static_assert(tk::kWmRButtonDblClk == WM_RBUTTONDBLCLK);
static_assert(tk::kVkBack == VK_BACK);
static_assert(tk::kVkReturn == VK_RETURN);
static_assert(tk::kVkLeft == VK_LEFT);
static_assert(tk::kVkRight == VK_RIGHT);
static_assert(tk::kVkN == 'N');
static_assert(tk::kVkF5 == VK_F5);
static_assert(tk::kVkF9 == VK_F9);
static_assert(tk::kHtCaption == HTCAPTION);
static_assert(tk::kHtLeft == HTLEFT);
static_assert(tk::kHtRight == HTRIGHT);
static_assert(tk::kHtTop == HTTOP);
static_assert(tk::kHtTopLeft == HTTOPLEFT);
static_assert(tk::kHtTopRight == HTTOPRIGHT);
static_assert(tk::kHtBottom == HTBOTTOM);
static_assert(tk::kHtBottomLeft == HTBOTTOMLEFT);
static_assert(tk::kHtBottomRight == HTBOTTOMRIGHT);
#endif

namespace {

TEST(PointFromLParamTest, SplitsIntoSignedHalves) {
  struct Case {
    std::uint32_t lParam;
    tk::TPoint point;
  };
  const Case cases[] = {
      {0x00000000u, {0, 0}},          {0x00640032u, {50, 100}},       {0xFFFFFFFFu, {-1, -1}},
      {0x80007FFFu, {32767, -32768}}, {0x7FFF8000u, {-32768, 32767}}, {0x0000FFFEu, {-2, 0}},
      {0xFF38FC18u, {-1000, -200}},   {0xFD44FA24u, {-1500, -700}},
  };
  for (const Case& c : cases) {
    const tk::TPoint p = tk::PointFromLParam(c.lParam);
    EXPECT_EQ(p.x, c.point.x) << std::hex << c.lParam;
    EXPECT_EQ(p.y, c.point.y) << std::hex << c.lParam;
  }
}

TEST(RectTest, SidesAreTheDistancesBetweenEdges) {
  struct Case {
    tk::TRect rect;
    std::int32_t width;
    std::int32_t height;
  };
  const Case cases[] = {
      {{0, 0, 0, 0}, 0, 0},        {{0, 0, 70, 30}, 70, 30},
      {{140, 0, 210, 30}, 70, 30}, {{-1500, -700, -1000, -200}, 500, 500},
      {{-5, 10, 5, 11}, 10, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.rect.Width(), c.width) << c.rect.left << "," << c.rect.right;
    EXPECT_EQ(c.rect.Height(), c.height) << c.rect.top << "," << c.rect.bottom;
  }
}

TEST(RectTest, EqualOnlyWhenEveryEdgeIs) {
  const tk::TRect base{1, 2, 3, 4};
  EXPECT_EQ(base, (tk::TRect{1, 2, 3, 4}));
  EXPECT_NE(base, (tk::TRect{0, 2, 3, 4}));
  EXPECT_NE(base, (tk::TRect{1, 0, 3, 4}));
  EXPECT_NE(base, (tk::TRect{1, 2, 0, 4}));
  EXPECT_NE(base, (tk::TRect{1, 2, 3, 0}));
}

}  // namespace
