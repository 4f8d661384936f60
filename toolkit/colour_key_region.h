#pragma once
// Where a colour-keyed window is solid: every pixel not of the key colour.
// Where the system cannot key a window's colour itself (X11 without a
// compositor), the window is given this as its shape, for drawing and for
// input alike, so that the keyed areas show and pass clicks to what is below.

#include <cstdint>
#include <vector>

#include "toolkit/vocabulary.h"

namespace tk {

// Rows of 32-bit pixels, top-down, `stride` pixels apart; the low 24 bits of
// each are the colour as 0x00RRGGBB, the high 8 bits are ignored.
struct ConstRgb32Rows {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

// The solid pixels as rectangles that do not overlap: the runs of each row,
// a run joined to the one of the row above when both span the same columns.
// Ordered by top, then left.
std::vector<TRect> SolidRegion(const ConstRgb32Rows& rows, uint32_t keyRgb);

}  // namespace tk
