#pragma once
// The title strip's tiles as a list, for the tests of the tiling; the
// painting itself fills each tile as it is worked out.

#include <cstdint>
#include <vector>

#include "game/title_strip.h"

namespace game::test_support {

inline std::vector<tk::TRect> TitleStripTiles(std::int32_t tileWidth, std::int32_t clientWidth) {
  std::vector<tk::TRect> tiles;
  ForEachTitleTile(tileWidth, clientWidth, [&tiles](const tk::TRect& r) { tiles.push_back(r); });
  return tiles;
}

}  // namespace game::test_support
