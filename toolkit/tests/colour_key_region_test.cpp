// The solid region of a colour-keyed picture, from small pictures drawn as
// text: '.' is the key colour, any other character a solid pixel.

#include "toolkit/colour_key_region.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tk {
namespace {

constexpr uint32_t kKey = 0x00FFFF;  // aqua

struct Picture {
  std::vector<uint32_t> pixels;
  int32_t width = 0;
  int32_t height = 0;

  ConstRgb32Rows Rows() const { return {pixels.data(), width, height, width}; }
};

// Solid pixels get colours near the key, and a high byte that must not count.
Picture Draw(const std::vector<std::string>& lines) {
  Picture picture;
  picture.height = static_cast<int32_t>(lines.size());
  picture.width = lines.empty() ? 0 : static_cast<int32_t>(lines[0].size());
  for (const std::string& line : lines) {
    for (char c : line) {
      picture.pixels.push_back(c == '.' ? 0xFF000000u | kKey : 0xFF000000u | (kKey ^ 1u));
    }
  }
  return picture;
}

struct RegionCase {
  const char* name;
  std::vector<std::string> picture;
  std::vector<TRect> solid;
};

class SolidRegionTest : public testing::TestWithParam<RegionCase> {};

TEST_P(SolidRegionTest, CoversExactlyTheSolidPixels) {
  const RegionCase& c = GetParam();
  const Picture picture = Draw(c.picture);
  EXPECT_EQ(SolidRegion(picture.Rows(), kKey), c.solid);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SolidRegionTest,
    testing::Values(
        RegionCase{"Empty", {}, {}}, RegionCase{"AllKey", {"...", "..."}, {}},
        RegionCase{"AllSolid", {"###", "###"}, {{0, 0, 3, 2}}},
        // A frame around a keyed hole: the top and bottom rows, and the two
        // sides between them.
        RegionCase{"Frame",
                   {"#####", "#...#", "#...#", "#####"},
                   {{0, 0, 5, 1}, {0, 1, 1, 3}, {4, 1, 5, 3}, {0, 3, 5, 4}}},
        // Runs that change width start a new rectangle.
        RegionCase{"Steps", {"##..", "###.", "###."}, {{0, 0, 2, 1}, {0, 1, 3, 3}}},
        RegionCase{
            "KeyedCorners", {".##.", "####", ".##."}, {{1, 0, 3, 1}, {0, 1, 4, 2}, {1, 2, 3, 3}}},
        RegionCase{"SinglePixels", {"#.#", ".#."}, {{0, 0, 1, 1}, {2, 0, 3, 1}, {1, 1, 2, 2}}}),
    [](const testing::TestParamInfo<RegionCase>& info) { return std::string(info.param.name); });

TEST(SolidRegionTest, ReadsRowsByTheirStride) {
  // Two rows of two pixels, each row followed by a key pixel that is not part
  // of the picture but of the padding.
  const uint32_t pixels[] = {1, kKey, 99, kKey, 2, 99};
  const ConstRgb32Rows rows{pixels, 2, 2, 3};
  EXPECT_EQ(SolidRegion(rows, kKey), (std::vector<TRect>{{0, 0, 1, 1}, {1, 1, 2, 2}}));
}

}  // namespace
}  // namespace tk
