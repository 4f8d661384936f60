#pragma once
// Tiling of the title panel with the "Bitmap_1" picture, and the tick guard
// in front of each painting.

#include <cstdint>

#include "game/size_arithmetic.h"

#include "toolkit/vocabulary.h"

namespace game {

inline constexpr std::int32_t kTitleStripHeight = 30;
// 401 tiles at most: the loop runs while the count is at most 400.
inline constexpr int kMaxTitleTileIndex = 400;

// Calls fill(tk::TRect) for each tile, left to right. The position and the rest
// are 32-bit floats as the panel's painting has always computed them; for
// whole-number widths below 2^24 they are exact.
template <typename Fill>
void ForEachTitleTile(std::int32_t tileWidth, std::int32_t clientWidth, Fill&& fill) {
  const float tile = static_cast<float>(tileWidth);
  const float total = static_cast<float>(clientWidth);
  float x = 0.0f;
  for (int count = 0; x < total && count <= kMaxTitleTileIndex; ++count) {
    const float rest = total - x;
    const float w = rest > tile ? tile : rest;
    fill(tk::TRect{TruncateToInt32(x), 0,
                   TruncateToInt32(static_cast<double>(x) + static_cast<double>(w)),
                   kTitleStripHeight});
    x = x + w;
  }
}

// The tick guard of the title painting. Returns whether this paint message is
// served and, if so, stores `now` in `lastPaintTick`.
//
// The tick count only moves forward, so the time since the last painting is
// the unsigned difference `now - last`, whatever the counter's wrap did in
// between. A stored tick reads as ahead of `now` only when that difference
// lies within a minute below 2^32: then a lead of 1000 ms or more is skipped.
// Anything else is elapsed time and is served, so a tick left stale by weeks
// in the tray does not stop the painting. A stored 0 is always served: it is
// the value before the first painting.
bool TitlePaintDue(std::int32_t& lastPaintTick, std::uint32_t now);

}  // namespace game
