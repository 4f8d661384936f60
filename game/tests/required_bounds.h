#pragma once
// The game window's normal size and place in the requirement's own terms,
// for the window tests to expect: four fifths of each side of the work area
// (0.8, truncated), at least 800 x 600, centred in the work area by halving
// what is left over toward zero, counted from the screen's origin.

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "game/size_modes.h"

namespace game::test_support {

inline RECT WorkArea() {
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

inline WindowBounds RequiredNormalBounds(const RECT& work) {
  const std::int32_t workWidth = work.right - work.left;
  const std::int32_t workHeight = work.bottom - work.top;
  const std::int32_t width = std::max(800, 4 * workWidth / 5);
  const std::int32_t height = std::max(600, 4 * workHeight / 5);
  return {(workWidth - width) / 2, (workHeight - height) / 2, width, height};
}

}  // namespace game::test_support
