#pragma once
// The launcher window's answers to the system that need no window to state:
// its hit test and its application message filter.

#include <cstdint>
#include <optional>

#include "toolkit/vocabulary.h"

namespace launcher {

// The system's hit-test codes the launcher answers with.
enum LauncherHit {
  lhCaption = tk::kHtCaption,
  lhRight = tk::kHtRight,
  lhBottom = tk::kHtBottom,
  lhBottomRight = tk::kHtBottomRight
};

// The right and bottom 2-pixel bands size the window, the rest of it drags
// it. Nothing means: leave the message to the toolkit's handling. left, top,
// width and height are the window's screen position and outer size.
std::optional<LauncherHit> LauncherHitTest(int32_t x, int32_t y, int32_t left, int32_t top,
                                           int32_t width, int32_t height);

// Whether the launcher's message filter sets Handled for this message; it
// never sets it back to false. ctrlDown: the Control key is held.
// targetInsideBrowser: the message's window is a descendant of the launcher
// browser's window.
bool LauncherFilterSetsHandled(uint32_t message, uintptr_t wParam, intptr_t lParam, bool ctrlDown,
                               bool targetInsideBrowser);

}  // namespace launcher
