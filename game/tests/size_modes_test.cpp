/*
 * Checks the window sizing arithmetic of game/size_modes.h against worked figures: the four-fifths
 * side, the 800 x 600 floor, the centring offset and the mode switch that yields bounds, a
 * maximized flag and the caption button. The parameterised suites pair each input with its
 * expected result, and the toggle test feeds one call's flag into the next, as a window would
 * between two clicks.
 */
#include "game/size_modes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace game {
namespace {

struct CreationCase {
  std::int32_t workWidth;
  std::int32_t workHeight;
  WindowSize expected;
};

class CreationSizeTest : public ::testing::TestWithParam<CreationCase> {};

TEST_P(CreationSizeTest, ScalesByFourFifthsThenLimits) {
  const CreationCase& c = GetParam();
  EXPECT_EQ(CreationSize(c.workWidth, c.workHeight, kNormalScale), c.expected);
}

// 1366 x 728 gives 1092 wide (1366 x 4 / 5 = 1092.8, truncated) by 582 high, which the floor lifts
// to 600; a zero work area ends at the floor on both sides.
INSTANTIATE_TEST_SUITE_P(WorkAreas, CreationSizeTest,
                         ::testing::Values(CreationCase{1366, 728, {1092, 600}},
                                           CreationCase{1920, 1040, {1536, 832}},
                                           CreationCase{1000, 700, {800, 600}},
                                           CreationCase{2560, 1400, {2048, 1120}},
                                           CreationCase{0, 0, {800, 600}}));

TEST(ScaledSideTest, EqualsFloorOfFourFifthsAcrossWorkSizes) {
  // 0.8f lies slightly above 0.8, so multiples of 5 are not cut one short.
  for (std::int32_t n = 0; n <= 20000; ++n) {
    ASSERT_EQ(ScaledSide(n, kNormalScale), 4 * n / 5) << n;
  }
}

TEST(ScaledSideTest, UnlimitedBeforeTheLimits) {
  // ScaledSide applies no floor of its own, so 582 and 448 stay below 800 x 600.
  EXPECT_EQ(ScaledSide(728, kNormalScale), 582);
  EXPECT_EQ(ScaledSide(560, kNormalScale), 448);
  EXPECT_EQ(ScaledSide(-101, kNormalScale), -80);  // toward zero, not down
}

TEST(SizeLimitsTest, MinimumOnlyNoMaximum) {
  // Only sides below the floor change, and each side on its own: -5 becomes 800 while 601 is kept,
  // and no upper limit applies.
  EXPECT_EQ(ApplySizeLimits({799, 599}), (WindowSize{800, 600}));
  EXPECT_EQ(ApplySizeLimits({800, 600}), (WindowSize{800, 600}));
  EXPECT_EQ(ApplySizeLimits({100000, 70000}), (WindowSize{100000, 70000}));
  EXPECT_EQ(ApplySizeLimits({-5, 601}), (WindowSize{800, 601}));
}

TEST(CentreOffsetTest, HalvesTowardZero) {
  EXPECT_EQ(CentreOffset(1366, 1093), 136);  // 273
  EXPECT_EQ(CentreOffset(499, 600), -50);    // -101
  EXPECT_EQ(CentreOffset(1040, 832), 104);
  EXPECT_EQ(CentreOffset(0, 0), 0);
  // The expected value is (-2^31 - 800) / 2, so the difference must be formed without wrapping in
  // 32 bits.
  EXPECT_EQ(CentreOffset(std::numeric_limits<std::int32_t>::min(), 800), -1073742224);
}

struct ModeCase {
  const char* name;
  SizeMode mode;
  bool maximizedBefore;
  std::int32_t workWidth;
  std::int32_t workHeight;
  bool maximizedAfter;
  std::optional<WindowBounds> bounds;
};

class ComputeSizeModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ComputeSizeModeTest, BoundsFlagAndButton) {
  const ModeCase& c = GetParam();
  const SizeModeOutcome out =
      ComputeSizeMode(c.mode, c.maximizedBefore, c.workWidth, c.workHeight, kNormalScale);
  EXPECT_EQ(out.maximized, c.maximizedAfter);
  EXPECT_EQ(out.bounds, c.bounds);
  // The button always names the other state: Restore when maximized, Maximize otherwise.
  EXPECT_EQ(out.button, c.maximizedAfter ? SizeButton::sbRestore : SizeButton::sbMaximize);
}

// Mode 0 asks for normal, 1 for maximized and 2 toggles, while 3 and -1 keep the flag and return
// no bounds. In Normal800, 800 x 560 becomes 800 x 600 after the floor, so the top is (560 - 600)
// / 2 = -20; Maximized800 likewise reports 600 high.
INSTANTIATE_TEST_SUITE_P(
    Modes, ComputeSizeModeTest,
    ::testing::Values(
        ModeCase{"Normal1920", 0, false, 1920, 1040, false, WindowBounds{192, 104, 1536, 832}},
        ModeCase{"Normal1366", 0, false, 1366, 728, false, WindowBounds{137, 64, 1092, 600}},
        ModeCase{"Normal800", 0, false, 800, 560, false, WindowBounds{0, -20, 800, 600}},
        ModeCase{"NormalFromMaximized", 0, true, 1920, 1040, false,
                 WindowBounds{192, 104, 1536, 832}},
        ModeCase{"Maximized1920", 1, false, 1920, 1040, true, WindowBounds{0, 0, 1920, 1040}},
        ModeCase{"Maximized800", 1, false, 800, 560, true, WindowBounds{0, 0, 800, 600}},
        ModeCase{"MaximizedAgain", 1, true, 1366, 728, true, WindowBounds{0, 0, 1366, 728}},
        ModeCase{"ToggleFromNormal", 2, false, 1366, 728, true, WindowBounds{0, 0, 1366, 728}},
        ModeCase{"ToggleFromMaximized", 2, true, 1366, 728, false,
                 WindowBounds{137, 64, 1092, 600}},
        ModeCase{"ThreeKeepsNormal", 3, false, 1920, 1040, false, std::nullopt},
        ModeCase{"ThreeKeepsMaximized", 3, true, 1920, 1040, true, std::nullopt},
        ModeCase{"NegativeKeeps", -1, true, 1920, 1040, true, std::nullopt}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

TEST(ComputeSizeModeTest, ToggleTwiceReturnsToTheStartingMode) {
  for (const bool start : {false, true}) {
    const SizeModeOutcome first = ComputeSizeMode(kSizeModeToggle, start, 1920, 1040, kNormalScale);
    const SizeModeOutcome second =
        ComputeSizeMode(kSizeModeToggle, first.maximized, 1920, 1040, kNormalScale);
    EXPECT_NE(first.maximized, start);
    EXPECT_EQ(second.maximized, start);
    // The second bounds must match a direct request for the starting mode made from the opposite
    // state, so toggling back restores the same rectangle.
    EXPECT_EQ(second.bounds, ComputeSizeMode(start ? kSizeModeMaximized : kSizeModeNormal, !start,
                                             1920, 1040, kNormalScale)
                                 .bounds);
  }
}

}  // namespace
}  // namespace game
