/*
 * Checks the skin decision functions as tables of events, buttons, points and sizes, with no
 * window involved. Each table row is traced by event and button, so a failing row is easy to
 * identify. The double-click test chains the action and click functions the way the control calls
 * them.
 */
#include "controls/skin_rules.h"

#include <gtest/gtest.h>

#include <vector>

namespace controls {
namespace {

TEST(ThreeStateAction, PictureAndClickTestPerEventAndButton) {
  struct Row {
    TSkinEvent event;
    TSkinButton button;
    TSkinPicture draw;
    bool clickTest;
  };
  // A left press draws down, right and middle presses draw nothing, and every release draws over
  // and runs the click test.
  const std::vector<Row> rows = {
      {sePaint, sbLeft, spNormal, false},  {seEnter, sbLeft, spOver, false},
      {seLeave, sbLeft, spNormal, false},  {sePress, sbLeft, spDown, false},
      {sePress, sbRight, spNone, false},   {sePress, sbMiddle, spNone, false},
      {seRelease, sbLeft, spOver, true},   {seRelease, sbRight, spOver, true},
      {seRelease, sbMiddle, spOver, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "event " << row.event << ", button " << row.button);
    TThreeStateAction action = ThreeStateAction(row.event, row.button);
    EXPECT_EQ(action.draw, row.draw);
    EXPECT_EQ(action.clickTest, row.clickTest);
  }
}

TEST(ThreeStateWriteRepaints, OnlyTheNormalPicture) {
  EXPECT_TRUE(ThreeStateWriteRepaints(spNormal));
  EXPECT_FALSE(ThreeStateWriteRepaints(spOver));
  EXPECT_FALSE(ThreeStateWriteRepaints(spDown));
}

TEST(ThreeStateReleaseClicks, InsideThePictureWithBothFarEdgesIncluded) {
  struct Row {
    TSkinButton button;
    bool handler;
    int32_t x, y;
    bool clicks;
  };
  // A 30 x 30 picture.
  const std::vector<Row> rows = {
      {sbLeft, true, 0, 0, true},   {sbLeft, true, 15, 15, true},    {sbLeft, true, 29, 29, true},
      {sbLeft, true, 30, 0, true},  {sbLeft, true, 0, 30, true},     {sbLeft, true, 30, 30, true},
      {sbLeft, true, 31, 0, false}, {sbLeft, true, 0, 31, false},    {sbLeft, true, -1, 0, false},
      {sbLeft, true, 0, -1, false}, {sbLeft, true, -40, -40, false}, {sbLeft, true, 500, 5, false},
      {sbRight, true, 5, 5, false}, {sbMiddle, true, 5, 5, false},   {sbLeft, false, 5, 5, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "button " << row.button << " handler " << row.handler
                                      << " at " << row.x << ", " << row.y);
    EXPECT_EQ(ThreeStateReleaseClicks(row.button, row.handler, row.x, row.y, 30, 30), row.clicks);
  }
}

TEST(ThreeStateReleaseClicks, ThePictureNotTheControlBoundsTheClick) {
  // A 50 x 50 control showing a 20 x 10 picture.
  EXPECT_TRUE(ThreeStateReleaseClicks(sbLeft, true, 20, 10, 20, 10));
  EXPECT_FALSE(ThreeStateReleaseClicks(sbLeft, true, 21, 5, 20, 10));
  EXPECT_FALSE(ThreeStateReleaseClicks(sbLeft, true, 5, 11, 20, 10));
  EXPECT_FALSE(ThreeStateReleaseClicks(sbLeft, true, 45, 45, 20, 10));
}

TEST(ThreeStateReleaseClicks, AnEmptyPictureClicksOnlyAtItsCorner) {
  // With a width and height of 0, only (0, 0) passes, because 0 > 0 is false and 1 > 0 is true.
  EXPECT_TRUE(ThreeStateReleaseClicks(sbLeft, true, 0, 0, 0, 0));
  EXPECT_FALSE(ThreeStateReleaseClicks(sbLeft, true, 1, 0, 0, 0));
}

// A double click reaches the button as press, release, press, release.
TEST(ThreeStateAction, DoubleClickDrawsDownTwiceAndClicksTwice) {
  std::vector<TSkinPicture> drawn;
  int clicks = 0;
  // Each press draws down and each release draws over, and both releases click.
  for (TSkinEvent event : {sePress, seRelease, sePress, seRelease}) {
    TThreeStateAction action = ThreeStateAction(event, sbLeft);
    drawn.push_back(action.draw);
    if (action.clickTest && ThreeStateReleaseClicks(sbLeft, true, 3, 3, 30, 30)) ++clicks;
  }
  EXPECT_EQ(drawn, (std::vector<TSkinPicture>{spDown, spOver, spDown, spOver}));
  EXPECT_EQ(clicks, 2);
}

TEST(ThreeStateGlyphLayout, CentresWithFivePixelsBelowTruncatingTowardZero) {
  struct Row {
    int32_t w, h, cw, ch;
    tk::TRect expected;
  };
  const std::vector<Row> rows = {
      {30, 30, 30, 30, {0, -2, 30, 28}},  // (30 + 5) / 2 = 17
      {30, 30, 50, 50, {10, 8, 40, 38}},
      {31, 31, 50, 50, {10, 7, 41, 38}},  // 31 / 2 = 15, 36 / 2 = 18
      {0, 0, 0, 0, {0, -2, 0, -2}},
      {130, 60, 36, 36, {-47, -14, 83, 46}},  // glyph larger than the client
      {36, 36, 37, 37, {0, -2, 36, 34}},      // 37 / 2 = 18, 41 / 2 = 20
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << row.w << "x" << row.h << " in " << row.cw << "x" << row.ch);
    EXPECT_EQ(ThreeStateGlyphLayout(row.w, row.h, row.cw, row.ch), row.expected);
  }
}

TEST(MultiImageAction, CurrentPictureAndDrawingPerEvent) {
  struct Row {
    TSkinEvent event;
    TSkinPicture current;
    bool draw;
    bool debugText;
  };
  const std::vector<Row> rows = {
      {sePaint, spNone, true, false},   {seEnter, spOver, true, true},
      {seLeave, spNormal, true, false}, {sePress, spDown, true, false},
      {seRelease, spOver, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "event " << row.event);
    TMultiImageAction action = MultiImageAction(row.event);
    EXPECT_EQ(action.makeCurrent, row.current);
    EXPECT_EQ(action.draw, row.draw);
    EXPECT_EQ(action.debugText, row.debugText);
  }
}

TEST(MultiImageGlyphLayout, IsAFixedTenByTenSquare) {
  // The result does not depend on any size.
  EXPECT_EQ(MultiImageGlyphLayout(), (tk::TRect{0, 0, 10, 10}));
}

TEST(MultiImageEnterText, IsTheDebuggerText) {
  // The constant must match the text that the screen test expects on each entry.
  EXPECT_STREQ(kMultiImageEnterText, "dodoodododod");
}

}  // namespace
}  // namespace controls
