#pragma once
// The game window's two sizes of its own making, normal (a share of the work
// area, centred in it) and maximized (the whole work area), and the size
// limits that every size of the window obeys.

#include <cstdint>
#include <optional>

namespace game {

// Argument of TForm2::ApplySizeMode.
using SizeMode = std::int32_t;
inline constexpr SizeMode kSizeModeNormal = 0;
inline constexpr SizeMode kSizeModeMaximized = 1;
inline constexpr SizeMode kSizeModeToggle = 2;

// The value FormCreate gives FScale.
inline constexpr float kNormalScale = 0.8f;

inline constexpr std::int32_t kMinWindowWidth = 800;
inline constexpr std::int32_t kMinWindowHeight = 600;

struct WindowSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const WindowSize&) const = default;
};

struct WindowBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool operator==(const WindowBounds&) const = default;
};

// One side of the work area times FScale, truncated toward zero.
std::int32_t ScaledSide(std::int32_t workSide, float scale);

// Minimum 800 x 600, no maximum.
std::int32_t LimitWidth(std::int32_t width);
std::int32_t LimitHeight(std::int32_t height);
WindowSize ApplySizeLimits(WindowSize size);

// The size FormCreate gives the window, limits applied.
WindowSize CreationSize(std::int32_t workWidth, std::int32_t workHeight, float scale);

// Offset that centres `size` in `work`: the difference times the float 0.5,
// truncated toward zero (273 gives 136, -101 gives -50).
std::int32_t CentreOffset(std::int32_t work, std::int32_t size);

// GraphicControl12 (maximize) or GraphicControl15 (restore); exactly one shows.
enum class SizeButton { sbMaximize, sbRestore };
SizeButton VisibleSizeButton(bool maximized);

struct SizeModeOutcome {
  bool maximized = false;              // new FMaximized
  std::optional<WindowBounds> bounds;  // absent when the mode leaves size and place alone
  SizeButton button = SizeButton::sbMaximize;
};

// What ApplySizeMode does to FMaximized, the window's bounds (in screen
// coordinates from the screen's origin, limits applied) and the size buttons.
SizeModeOutcome ComputeSizeMode(SizeMode mode, bool maximized, std::int32_t workWidth,
                                std::int32_t workHeight, float scale);

}  // namespace game
