#pragma once
// Helpers shared by the launcher window's test programs: the browsers'
// stand-ins, the row the launcher is expected to serve, and waits for the
// display.

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "browser/testing/scripted_browser.h"
#include "browser/web_browser.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"
#include "launcher/tests/channel_requirements.h"
#include "tests/support/message_pump.h"

namespace launcher::test_support {

inline browser::ScriptedBrowser& StandIn(browser::TWebBrowser* control) {
  return dynamic_cast<browser::ScriptedBrowser&>(control->Host());
}

using launcher::test_support::ExpectedRow;

// The row this program's channel is expected to have, if any. The launcher's
// programs are built for the rows the requirements write out whole and for a
// number without a row.
inline std::optional<ExpectedRow> ExpectedRowOf(int32_t channel) {
  if (channel < 0 || channel > 11) return std::nullopt;
  auto row = launcher::test_support::WrittenOutRow(channel);
  if (!row) ADD_FAILURE() << "no row written out for channel " << channel;
  return row;
}

// Hiding a window takes a while under Wine without a window manager.
inline bool WaitForVisibility(HWND window, bool visible) {
  support::PumpUntil([&] { return (IsWindowVisible(window) != FALSE) == visible; });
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

// How far both browsers and the error display had got when a launch test
// began, so that it sees only what it caused itself.
struct LaunchBaseline {
  size_t launcherNavigations = 0;
  int launcherStops = 0;
  size_t gameNavigations = 0;
  size_t errors = 0;
};

// Brings the launcher back in front of the game window and notes the baseline.
inline void LauncherInFront(LaunchBaseline& baseline) {
  Form2->Hide();
  Form1->Show();
  ASSERT_TRUE(WaitForVisibility(Form2->Handle(), false));
  ASSERT_TRUE(WaitForVisibility(Form1->Handle(), true));
  baseline.launcherNavigations = StandIn(Form1->WebBrowser1).Navigations().size();
  baseline.launcherStops = StandIn(Form1->WebBrowser1).StopCount();
  baseline.gameNavigations = StandIn(Form2->WebBrowser1).Navigations().size();
  baseline.errors = app::test_support::ReportedErrors().size();
}

}  // namespace launcher::test_support
