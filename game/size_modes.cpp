/*
 * Computes the game window's normal and maximized bounds from the work area's sides and a scale,
 * keeping every size at least 800 x 600. ComputeSizeMode first resolves a toggle against the
 * current state, then derives bounds and the visible size button from the resulting flag.
 */
#include "game/size_modes.h"

#include <algorithm>

#include "game/size_arithmetic.h"

namespace game {

std::int32_t ScaledSide(std::int32_t workSide, float scale) {
  return ScaleTruncated(workSide, scale);
}

std::int32_t LimitWidth(std::int32_t width) {
  return std::max(width, kMinWindowWidth);
}

std::int32_t LimitHeight(std::int32_t height) {
  return std::max(height, kMinWindowHeight);
}

WindowSize ApplySizeLimits(WindowSize size) {
  return {LimitWidth(size.width), LimitHeight(size.height)};
}

WindowSize CreationSize(std::int32_t workWidth, std::int32_t workHeight, float scale) {
  return ApplySizeLimits({ScaledSide(workWidth, scale), ScaledSide(workHeight, scale)});
}

std::int32_t CentreOffset(std::int32_t work, std::int32_t size) {
  // The difference is taken in 64 bits so that no pair of 32-bit inputs overflows.
  return ScaleTruncated(static_cast<std::int64_t>(work) - size, 0.5f);
}

SizeButton VisibleSizeButton(bool maximized) {
  return maximized ? SizeButton::sbRestore : SizeButton::sbMaximize;
}

SizeModeOutcome ComputeSizeMode(SizeMode mode, bool maximized, std::int32_t workWidth,
                                std::int32_t workHeight, float scale) {
  SizeModeOutcome out;
  out.maximized = maximized;
  // A toggle becomes the opposite of the current state; any mode other than 0, 1 or 2 matches
  // neither branch, so bounds stay empty and maximized keeps its input.
  if (mode == kSizeModeToggle) mode = maximized ? kSizeModeNormal : kSizeModeMaximized;
  if (mode == kSizeModeNormal) {
    out.maximized = false;
    const WindowSize size = CreationSize(workWidth, workHeight, scale);
    // Example: a 1920 x 1040 work area at 0.8f gives 1536 x 832 with offsets 192 and 104; 900 x
    // 700 gives 720 x 560, raised to 800 x 600 and centred at 50, 50.
    out.bounds = WindowBounds{CentreOffset(workWidth, size.width),
                              CentreOffset(workHeight, size.height), size.width, size.height};
  } else if (mode == kSizeModeMaximized) {
    out.maximized = true;
    // Always placed at the origin, whatever the work area's own position.
    out.bounds = WindowBounds{0, 0, LimitWidth(workWidth), LimitHeight(workHeight)};
  }
  out.button = VisibleSizeButton(out.maximized);
  return out;
}

}  // namespace game
