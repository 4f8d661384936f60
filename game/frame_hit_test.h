#pragma once
// The game window draws no frame, so its window procedure answers the
// system's hit-test query itself: the 2-pixel band around the content
// resizes, and the top row drags the window unless it is maximized.
// The launcher has rules of its own; the two are deliberately separate.

#include <cstdint>
#include <optional>

#include "toolkit/vocabulary.h"

namespace game {

// Values are the system's hit-test codes.
enum class FrameHit : std::int32_t {
  fhCaption = tk::kHtCaption,
  fhLeft = tk::kHtLeft,
  fhRight = tk::kHtRight,
  fhTop = tk::kHtTop,
  fhTopLeft = tk::kHtTopLeft,
  fhTopRight = tk::kHtTopRight,
  fhBottom = tk::kHtBottom,
  fhBottomLeft = tk::kHtBottomLeft,
  fhBottomRight = tk::kHtBottomRight,
};

struct FrameRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// The code to answer, or nothing when the query goes on to the inherited
// window procedure.
std::optional<FrameHit> GameFrameHitTest(tk::TPoint point, const FrameRect& window, bool maximized);

}  // namespace game
