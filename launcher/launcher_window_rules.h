#pragma once
// The launcher window's answers to the system that need no window to state:
// its hit test and its application message filter.

#include <cstdint>
#include <optional>

namespace launcher {

// The point of a non-client hit-test message, in screen coordinates: x in the
// low 16 bits, y in the high 16 bits, each signed, so that a monitor left of
// or above the primary one gives negative values.
struct LParamPoint {
  int32_t x;
  int32_t y;
};

constexpr LParamPoint PointFromLParam(uint32_t lParam) {
  return {static_cast<int16_t>(static_cast<uint16_t>(lParam & 0xFFFFu)),
          static_cast<int16_t>(static_cast<uint16_t>(lParam >> 16))};
}

// The system's hit-test codes the launcher answers with.
enum LauncherHit { lhCaption = 2, lhRight = 11, lhBottom = 15, lhBottomRight = 17 };

// The right and bottom 2-pixel bands size the window, the rest of it drags
// it. Nothing means: leave the message to the toolkit's handling. left, top,
// width and height are the window's screen position and outer size.
std::optional<LauncherHit> LauncherHitTest(int32_t x, int32_t y, int32_t left, int32_t top,
                                           int32_t width, int32_t height);

// Whether the launcher's message filter sets Handled for this message; it
// never sets it back to false. ctrlDown: GetKeyState(VK_CONTROL) is negative.
// targetInsideBrowser: the message's window is a descendant of the launcher
// browser's window.
bool LauncherFilterSetsHandled(uint32_t message, uintptr_t wParam, intptr_t lParam, bool ctrlDown,
                               bool targetInsideBrowser);

}  // namespace launcher
