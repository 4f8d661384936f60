#pragma once
// Helpers shared by the launcher window's test programs: the browsers'
// stand-ins, the rows the launcher is expected to serve, and waits for the
// display.

#include <windows.h>

#include <optional>
#include <string>

#include "app/tests/form_test_support.h"
#include "browser/scripted_browser.h"
#include "browser/web_browser.h"
#include "launcher/tests/expected_channels.h"

namespace launchertest {

inline browser::ScriptedBrowser& StandIn(browser::TWebBrowser* control) {
  return dynamic_cast<browser::ScriptedBrowser&>(control->Host());
}

// The row this program's channel is expected to have, if any.
inline std::optional<ExpectedRow> ExpectedRowOf(int32_t channel) {
  if (channel < 0 || channel > 11) return std::nullopt;
  return ExpectedChannelRows()[static_cast<size_t>(channel)];
}

// Hiding a window takes a while under Wine without a window manager.
inline bool WaitForVisibility(HWND window, bool visible) {
  formtest::PumpUntil([&] { return (IsWindowVisible(window) != FALSE) == visible; });
  return (IsWindowVisible(window) != FALSE) == visible;
}

// The window's own style bit, whatever its parents show.
inline bool HasVisibleStyle(HWND window) {
  return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

// A window's place in its parent's client area.
inline RECT BoundsInParent(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A left click at (x, y) of a window's client area, as the mouse gives it.
inline void ClickAt(HWND window, int x, int y) {
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

}  // namespace launchertest
