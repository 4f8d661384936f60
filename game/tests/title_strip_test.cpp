/*
 * Checks the title strip's tiling and its paint guard. The tiling cases read the tiles back as a
 * list and check the count, the contiguity and the last tile, including the 401-tile cap. The tick
 * cases store ticks through a signed field, as the window does, and check both the answer and what
 * is left stored.
 */
#include "game/title_strip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/tests/title_strip_tiles.h"

namespace game {
namespace {

using test_support::TitleStripTiles;

constexpr std::int32_t kTile = 70;

// The tiles must cover [0, width) left to right without gaps or overlaps,
// each at most one tile wide, on the 30-pixel strip.
void ExpectContiguous(const std::vector<tk::TRect>& tiles) {
  std::int32_t expectedLeft = 0;
  for (const tk::TRect& r : tiles) {
    EXPECT_EQ(r.left, expectedLeft);
    EXPECT_GT(r.right, r.left);
    EXPECT_LE(r.right - r.left, kTile);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.bottom, 30);
    expectedLeft = r.right;
  }
}

struct StripCase {
  std::int32_t width;
  std::size_t count;
  std::int32_t lastLeft;
  std::int32_t lastRight;
};

class TitleStripTilesTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(TitleStripTilesTest, CountAndLastTile) {
  const StripCase& c = GetParam();
  const std::vector<tk::TRect> tiles = TitleStripTiles(kTile, c.width);
  // This is an ASSERT, so a wrong count stops the case before back() is compared.
  ASSERT_EQ(tiles.size(), c.count);
  ExpectContiguous(tiles);
  EXPECT_EQ(tiles.back(), (tk::TRect{c.lastLeft, 0, c.lastRight, 30}));
}

// A width of 71 leaves a one-pixel second tile. The cap of 401 tiles ends every strip at 401 x 70
// = 28070, so 28071 and 100000 stop there, while 28069 ends with a 69-pixel tile.
INSTANTIATE_TEST_SUITE_P(
    Widths, TitleStripTilesTest,
    ::testing::Values(StripCase{1532, 22, 1470, 1532}, StripCase{1400, 20, 1330, 1400},
                      StripCase{1, 1, 0, 1}, StripCase{70, 1, 0, 70}, StripCase{71, 2, 70, 71},
                      StripCase{28069, 401, 28000, 28069}, StripCase{28070, 401, 28000, 28070},
                      StripCase{28071, 401, 28000, 28070}, StripCase{100000, 401, 28000, 28070}));

TEST(TitleStripTilesTest, NoTileForAnEmptyOrNegativeWidth) {
  EXPECT_TRUE(TitleStripTiles(kTile, 0).empty());
  EXPECT_TRUE(TitleStripTiles(kTile, -5).empty());
}

TEST(TitleStripTilesTest, FirstTilesOfAWidePanel) {
  const std::vector<tk::TRect> tiles = TitleStripTiles(kTile, 1532);
  ASSERT_GE(tiles.size(), 3u);
  EXPECT_EQ(tiles[0], (tk::TRect{0, 0, 70, 30}));
  EXPECT_EQ(tiles[1], (tk::TRect{70, 0, 140, 30}));
  EXPECT_EQ(tiles[2], (tk::TRect{140, 0, 210, 30}));
}

TEST(TitleStripTilesTest, ForEachMatchesTheList) {
  std::vector<tk::TRect> seen;
  ForEachTitleTile(kTile, 1532, [&seen](const tk::TRect& r) { seen.push_back(r); });
  EXPECT_EQ(seen, TitleStripTiles(kTile, 1532));
}

// Ticks as GetTickCount gives them; stored through the signed field.
std::int32_t Stored(std::uint32_t tick) {
  // Values of 2^31 and above come out negative, as they would sit in the signed field.
  return static_cast<std::int32_t>(tick);
}

struct TickCase {
  const char* name;
  std::uint32_t stored;
  std::uint32_t now;
  bool served;
};

class TitlePaintDueTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(TitlePaintDueTest, ServesOrSkips) {
  const TickCase& c = GetParam();
  std::int32_t last = Stored(c.stored);
  EXPECT_EQ(TitlePaintDue(last, c.now), c.served);
  EXPECT_EQ(last, c.served ? Stored(c.now) : Stored(c.stored));
}

constexpr std::uint32_t kSigned = 0x80000000u;  // 2^31

// A call skips only when the stored tick is non-zero and last - now, taken unsigned, lies in
// [1000, 60000). AheadOneSecond gives 6000 - 5000 = 1000 and is skipped; AMinuteAhead gives 60000
// and is served. AheadAcrossWrap gives 2000 - 0xFFFFFF00 = 2256 modulo 2^32 and is skipped, while
// a stored 500 gives 756 and is served. StaleByHalfTheRange gives 2^31 - 1 and is served.
INSTANTIATE_TEST_SUITE_P(
    Ticks, TitlePaintDueTest,
    ::testing::Values(
        TickCase{"FirstPaint", 0, 5000, true},
        TickCase{"FirstPaintAfter25Days", 0, kSigned + 5000, true},
        TickCase{"FirstPaintAfter49Days", 0, 0xFFFFFC00u, true},
        TickCase{"SameMillisecond", 5000, 5000, true}, TickCase{"Later", 5000, 5016, true},
        TickCase{"AheadBelowASecond", 5999, 5000, true},
        TickCase{"AheadOneSecond", 6000, 5000, false},
        TickCase{"AheadJustUnderAMinute", 64999, 5000, false},
        // A lead of a minute or more is an old tick whose age has passed the
        // counter's half range: elapsed time, served.
        TickCase{"AMinuteAheadIsAnOldTick", 65000, 5000, true},
        TickCase{"StaleAfterTwentySixDaysInTheTray", 5000, 5000 + 26u * 86400000u, true},
        TickCase{"JustBeforeSignedBoundary", kSigned - 1000 - 16, kSigned - 1000, true},
        TickCase{"AtSignedBoundary", kSigned - 1000, kSigned - 1000 + 16, true},
        TickCase{"AcrossSignedBoundary", kSigned - 8, kSigned + 8, true},
        TickCase{"AfterSignedBoundary", kSigned + 100, kSigned + 116, true},
        TickCase{"AheadPastSignedBoundary", kSigned + 500, kSigned - 700, false},
        TickCase{"AcrossWrap", 0xFFFFFFF0u, 5, true},
        TickCase{"JustAfterWrap", 0xFFFFFFFFu, 0, true},
        TickCase{"AheadAcrossWrap", 2000, 0xFFFFFF00u, false},
        TickCase{"SlightlyAheadAcrossWrap", 500, 0xFFFFFF00u, true},
        TickCase{"StaleByHalfTheRange", kSigned + 4999, 5000, true},
        TickCase{"StaleByMoreThanHalfTheRange", kSigned + 5000, 5000, true},
        TickCase{"StaleAfterFortyDays", 5000, 5000 + 40u * 86400000u, true}),
    [](const ::testing::TestParamInfo<TickCase>& info) { return std::string(info.param.name); });

TEST(TitlePaintDueTest, EveryPaintServedThroughBothBoundaries) {
  // A paint every 16 ms from before the signed boundary, and again across the
  // counter's wrap, the stored tick carried from paint to paint.
  for (const std::uint32_t start : {kSigned - 5000, 0xFFFFFFFFu - 5000}) {
    // Storing start - 16 makes the first call a 16 ms step, like all the rest.
    std::int32_t last = Stored(start - 16);
    // The loop ends on != because start + 10000 wraps for the second start; 10000 is a multiple of
    // 16, so now lands on it exactly.
    for (std::uint32_t now = start; now != start + 10000; now += 16) {
      ASSERT_TRUE(TitlePaintDue(last, now)) << now;
      ASSERT_EQ(last, Stored(now));
    }
  }
}

TEST(TitlePaintDueTest, SkippedPaintKeepsTheStoredTickUntilCaughtUp) {
  std::int32_t last = Stored(10000);
  // Leads of 2000 ms and then 1000 ms are both skipped and leave 10000 stored; 9001 leads by only
  // 999, under the one-second minimum, so it is served and stored.
  EXPECT_FALSE(TitlePaintDue(last, 8000));
  EXPECT_FALSE(TitlePaintDue(last, 9000));
  EXPECT_EQ(last, 10000);
  EXPECT_TRUE(TitlePaintDue(last, 9001));
  EXPECT_EQ(last, 9001);
}

}  // namespace
}  // namespace game
