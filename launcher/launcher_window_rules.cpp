#include "launcher/launcher_window_rules.h"

namespace launcher {

std::optional<LauncherHit> LauncherHitTest(int32_t x, int32_t y, int32_t left, int32_t top,
                                           int32_t width, int32_t height) {
  // Sums in 64 bits: no window size can make them overflow.
  const int64_t right = int64_t{left} + width;
  const int64_t bottom = int64_t{top} + height;
  const bool inRightBand = x >= right - 2;
  const bool inBottomBand = y >= bottom - 2;
  if (inRightBand && inBottomBand) return lhBottomRight;
  if (inRightBand) return lhRight;
  if (inBottomBand) return lhBottom;
  if (x >= left && x <= right && y >= top && y <= bottom) return lhCaption;
  return std::nullopt;
}

bool LauncherFilterSetsHandled(uint32_t message, uintptr_t wParam, intptr_t lParam, bool ctrlDown,
                               bool targetInsideBrowser) {
  // Ctrl+N would open the page in a new browser window.
  if (message == tk::kWmKeyDown && (static_cast<uintptr_t>(lParam) & tk::kKeyTransitionBit) == 0 &&
      ctrlDown && wParam == tk::kVkN) {
    return true;
  }
  // The browser's own context menu stays shut; right-button releases pass.
  switch (message) {
    case tk::kWmContextMenu:
    case tk::kWmNcRButtonDown:
    case tk::kWmNcRButtonDblClk:
    case tk::kWmRButtonDown:
    case tk::kWmRButtonDblClk:
      return targetInsideBrowser;
    default:
      return false;
  }
}

}  // namespace launcher
