/*
 * Checks three things: that PointFromLParam splits a 32-bit long parameter into two signed 16-bit
 * halves, that a TRect's sides are right minus left and bottom minus top, and that rectangles
 * compare edge by edge.
 */
#include "toolkit/vocabulary.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PointFromLParamTest, SplitsIntoSignedHalves) {
  struct Case {
    std::uint32_t lParam;
    tk::TPoint point;
  };
  // For example, 0xFF38FC18 has the low half 0xFC18, which read as int16 is -1000, and the high
  // half 0xFF38, which is -200. In 0x80007FFF the low half 0x7FFF is 32767 and the high half
  // 0x8000 is -32768.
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

// Each inequality changes a single edge, so a comparison that skipped any one field fails one of
// them.
TEST(RectTest, EqualOnlyWhenEveryEdgeIs) {
  const tk::TRect base{1, 2, 3, 4};
  EXPECT_EQ(base, (tk::TRect{1, 2, 3, 4}));
  EXPECT_NE(base, (tk::TRect{0, 2, 3, 4}));
  EXPECT_NE(base, (tk::TRect{1, 0, 3, 4}));
  EXPECT_NE(base, (tk::TRect{1, 2, 0, 4}));
  EXPECT_NE(base, (tk::TRect{1, 2, 3, 0}));
}

}  // namespace
