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

namespace {

constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kContextMenu = 0x007B;
constexpr uint32_t kNcRightButtonDown = 0x00A4;
constexpr uint32_t kNcRightButtonDoubleClick = 0x00A6;
constexpr uint32_t kRightButtonDown = 0x0204;
constexpr uint32_t kRightButtonDoubleClick = 0x0206;
constexpr uintptr_t kKeyN = 0x4E;
// The transition bit of a key message's long parameter: set for a release.
constexpr uintptr_t kTransitionBit = uintptr_t{1} << 31;

}  // namespace

bool LauncherFilterSetsHandled(uint32_t message, uintptr_t wParam, intptr_t lParam, bool ctrlDown,
                               bool targetInsideBrowser) {
  // Ctrl+N would open the page in a new browser window.
  if (message == kKeyDown && (static_cast<uintptr_t>(lParam) & kTransitionBit) == 0 && ctrlDown &&
      wParam == kKeyN) {
    return true;
  }
  // The browser's own context menu stays shut; right-button releases pass.
  switch (message) {
    case kContextMenu:
    case kNcRightButtonDown:
    case kNcRightButtonDoubleClick:
    case kRightButtonDown:
    case kRightButtonDoubleClick:
      return targetInsideBrowser;
    default:
      return false;
  }
}

}  // namespace launcher
