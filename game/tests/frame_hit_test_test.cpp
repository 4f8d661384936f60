/*
 * Checks GameFrameHitTest over every pairing of a hit case with a window placement, for a normal
 * and a maximized window. It also checks that the same point gives the same result after being
 * packed into a message lParam and unpacked by PointFromLParam.
 */
#include "game/frame_hit_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace game {
namespace {

constexpr std::int32_t kW = 1092;
constexpr std::int32_t kH = 600;

struct HitCase {
  const char* name;
  std::int32_t dx;  // from the window's left
  std::int32_t dy;  // from the window's top
  // nullopt (kPass) means the function reports no frame part for the point.
  std::optional<FrameHit> normal;
  std::optional<FrameHit> maximized;
};

struct Placement {
  const char* name;
  std::int32_t left;
  std::int32_t top;
};

class GameFrameHitTestTest : public ::testing::TestWithParam<std::tuple<HitCase, Placement>> {};

TEST_P(GameFrameHitTestTest, RulesInOrder) {
  const auto& [c, at] = GetParam();
  const FrameRect window{at.left, at.top, kW, kH};
  const tk::TPoint p{at.left + c.dx, at.top + c.dy};
  EXPECT_EQ(GameFrameHitTest(p, window, false), c.normal);
  EXPECT_EQ(GameFrameHitTest(p, window, true), c.maximized);

  // The same point as it arrives in the message.
  const std::uint32_t lParam = (static_cast<std::uint32_t>(static_cast<std::uint16_t>(p.y)) << 16) |
                               static_cast<std::uint16_t>(p.x);
  EXPECT_EQ(GameFrameHitTest(tk::PointFromLParam(lParam), window, false), c.normal);
}

constexpr auto kCaption = FrameHit::fhCaption;
constexpr std::optional<FrameHit> kPass = std::nullopt;

// From the table: row 0 away from the corners is caption, rows 1 and 2 are the top band, rows 3 to
// 30 are caption again, and row 31 passes. The bottom-left corner ends at dx 2 and the
// bottom-right starts at kW - 2. When maximized, the caption rows pass but the resize parts stay.
const HitCase kHitCases[] = {
    {"TopLeftPixel", 0, 0, FrameHit::fhTopLeft, FrameHit::fhTopLeft},
    {"TopRowIsCaption", 10, 0, kCaption, kPass},
    {"SecondRowIsTop", 10, 1, FrameHit::fhTop, FrameHit::fhTop},
    {"ThirdRowIsTop", 10, 2, FrameHit::fhTop, FrameHit::fhTop},
    {"BelowTopBand", 10, 3, kCaption, kPass},
    {"CaptionLastRow", 10, 30, kCaption, kPass},
    {"BelowCaption", 10, 31, kPass, kPass},
    {"BottomRightPixel", kW - 1, kH - 1, FrameHit::fhBottomRight, FrameHit::fhBottomRight},
    {"BottomRightInner", kW - 2, kH - 2, FrameHit::fhBottomRight, FrameHit::fhBottomRight},
    {"RightEdge", kW - 1, 10, FrameHit::fhRight, FrameHit::fhRight},
    {"RightBandInner", kW - 2, 40, FrameHit::fhRight, FrameHit::fhRight},
    {"BottomLeftPixel", 1, kH - 1, FrameHit::fhBottomLeft, FrameHit::fhBottomLeft},
    {"BottomLeftInner", 2, kH - 2, FrameHit::fhBottomLeft, FrameHit::fhBottomLeft},
    {"BottomEdge", 3, kH - 2, FrameHit::fhBottom, FrameHit::fhBottom},
    {"BottomBeforeRight", kW - 3, kH - 1, FrameHit::fhBottom, FrameHit::fhBottom},
    {"TopLeftInner", 2, 2, FrameHit::fhTopLeft, FrameHit::fhTopLeft},
    {"TopRightPixel", kW - 1, 0, FrameHit::fhTopRight, FrameHit::fhTopRight},
    {"TopRightInner", kW - 2, 2, FrameHit::fhTopRight, FrameHit::fhTopRight},
    {"BelowTopRight", kW - 2, 3, FrameHit::fhRight, FrameHit::fhRight},
    {"LeftColumnIncluded", 0, 10, FrameHit::fhLeft, FrameHit::fhLeft},
    {"LeftBandInner", 2, 300, FrameHit::fhLeft, FrameHit::fhLeft},
    {"LeftOfWindow", -1, 10, kPass, kPass},
    {"AboveWindow", 10, -1, kPass, kPass},
    {"Inside", 500, 300, kPass, kPass},
};

// Negative corners put negative screen coordinates through the lParam round trip.
const Placement kPlacements[] = {
    {"Positive", 137, 64},
    {"LeftOfPrimary", -1500, 64},
    {"AbovePrimary", 200, -700},
    {"BothNegative", -1500, -700},
};

INSTANTIATE_TEST_SUITE_P(Points, GameFrameHitTestTest,
                         ::testing::Combine(::testing::ValuesIn(kHitCases),
                                            ::testing::ValuesIn(kPlacements)),
                         [](const auto& info) {
                           // The name joins case and placement, for example
                           // TopLeftPixel_LeftOfPrimary.
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace game
