#pragma once
// The game window draws no frame, so its window procedure answers the
// system's hit-test query itself: the 2-pixel band around the content
// resizes, and the top row drags the window unless it is maximized.
// The launcher has rules of its own; the two are deliberately separate.

#include <cstdint>
#include <optional>

namespace game {

struct ScreenPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// The hit-test message's point: x in the low 16 bits, y in the high 16 bits,
// each signed, so monitors left of or above the primary one give negatives.
ScreenPoint PointFromLParam(std::uint32_t lParam);

// Values are the system's hit-test codes.
enum class FrameHit : std::int32_t {
  fhCaption = 2,
  fhLeft = 10,
  fhRight = 11,
  fhTop = 12,
  fhTopLeft = 13,
  fhTopRight = 14,
  fhBottom = 15,
  fhBottomLeft = 16,
  fhBottomRight = 17,
};

struct FrameRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The code to answer, or nothing when the query goes on to the inherited
// window procedure.
std::optional<FrameHit> GameFrameHitTest(ScreenPoint point, const FrameRect& window,
                                         bool maximized);

}  // namespace game
