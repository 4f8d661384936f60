#pragma once
// The words the toolkit and the units above it share on every platform:
// points, rectangles, the message numbers, virtual-key codes and hit-test
// codes with their Win32 values, and a queued message. Free of the system's
// headers, so that platform-free rules and their native tests can use them;
// a Windows-only source checks each value against the system's own.

#include <cstdint>

namespace tk {

struct TPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const TPoint&) const = default;
};

// Half-open: [left, right) x [top, bottom).
struct TRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
  constexpr std::int32_t Width() const { return right - left; }
  constexpr std::int32_t Height() const { return bottom - top; }
  bool operator==(const TRect&) const = default;
};

// A window of the system, opaque above the toolkit: an HWND on Windows.
using TWindowRef = void*;

// A message taken from the queue, as the application's message filter sees
// it; on Windows the fields are those of MSG.
struct TMsg {
  TWindowRef hwnd = nullptr;
  std::uint32_t message = 0;
  std::uintptr_t wParam = 0;
  std::intptr_t lParam = 0;
  std::uint32_t time = 0;
  TPoint pt;
};

// Message numbers.
inline constexpr std::uint32_t kWmPaint = 0x000F;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmContextMenu = 0x007B;
inline constexpr std::uint32_t kWmNcHitTest = 0x0084;
inline constexpr std::uint32_t kWmNcRButtonDown = 0x00A4;
inline constexpr std::uint32_t kWmNcRButtonDblClk = 0x00A6;
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::uint32_t kWmRButtonDown = 0x0204;
inline constexpr std::uint32_t kWmRButtonDblClk = 0x0206;

// Virtual-key codes.
inline constexpr std::uintptr_t kVkBack = 0x08;
inline constexpr std::uintptr_t kVkReturn = 0x0D;
inline constexpr std::uintptr_t kVkControl = 0x11;
inline constexpr std::uintptr_t kVkLeft = 0x25;
inline constexpr std::uintptr_t kVkRight = 0x27;
inline constexpr std::uintptr_t kVkN = 0x4E;
inline constexpr std::uintptr_t kVkF5 = 0x74;
inline constexpr std::uintptr_t kVkF9 = 0x78;

// The transition bit of a key message's long parameter: set for a release.
inline constexpr std::uint32_t kKeyTransitionBit = 0x80000000u;

// Hit-test codes (WM_NCHITTEST's answers).
inline constexpr std::int32_t kHtClient = 1;
inline constexpr std::int32_t kHtCaption = 2;
inline constexpr std::int32_t kHtLeft = 10;
inline constexpr std::int32_t kHtRight = 11;
inline constexpr std::int32_t kHtTop = 12;
inline constexpr std::int32_t kHtTopLeft = 13;
inline constexpr std::int32_t kHtTopRight = 14;
inline constexpr std::int32_t kHtBottom = 15;
inline constexpr std::int32_t kHtBottomLeft = 16;
inline constexpr std::int32_t kHtBottomRight = 17;

// System commands (WM_SYSCOMMAND's word parameter).
inline constexpr std::uintptr_t kScMove = 0xF010;

// x in the low 16 bits, y in the high 16 bits, each signed, so that a monitor
// left of or above the primary one gives negative values.
constexpr TPoint PointFromLParam(std::uint32_t lParam) {
  return {static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam & 0xFFFFu)),
          static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam >> 16))};
}

}  // namespace tk
