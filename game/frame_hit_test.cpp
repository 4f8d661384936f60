#include "game/frame_hit_test.h"

namespace game {

std::optional<FrameHit> GameFrameHitTest(tk::TPoint point, const FrameRect& window,
                                         bool maximized) {
  // 64-bit so that the edge sums cannot overflow for any window.
  const std::int64_t x = point.x;
  const std::int64_t y = point.y;
  const std::int64_t l = window.left;
  const std::int64_t t = window.top;
  const std::int64_t r = l + window.width - 2;
  const std::int64_t b = t + window.height - 2;

  if (x >= r && y >= b) return FrameHit::fhBottomRight;
  if (x <= l + 2 && y >= b) return FrameHit::fhBottomLeft;
  if (x <= l + 2 && y <= t + 2) return FrameHit::fhTopLeft;
  if (x >= r && y <= t + 2) return FrameHit::fhTopRight;
  if (x >= r) return FrameHit::fhRight;
  if (y >= b) return FrameHit::fhBottom;
  if (x >= l && x <= l + 2) return FrameHit::fhLeft;
  // The top row itself is left to the caption rule below.
  if (y > t && y <= t + 2) return FrameHit::fhTop;
  if (x >= l && x <= l + window.width && y >= t && y <= t + 30 && !maximized) {
    return FrameHit::fhCaption;
  }
  return std::nullopt;
}

}  // namespace game
