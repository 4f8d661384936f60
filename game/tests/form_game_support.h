#pragma once
// Helpers for the game window's tests: its browser stand-in, key-downs that
// reach a window, pixels of the screen, and work done inside the system's
// menu loop while a popup menu is open.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "browser/testing/scripted_browser.h"
#include "toolkit/control.h"

#include "tests/support/menu_openings.h"
#include "tests/support/work_window.h"

namespace game::test_support {

browser::ScriptedBrowser& GameStandIn();

// Polls the application's loop until the window's visibility is `visible`.
bool WaitVisible(HWND window, bool visible);

// Key-downs that reach a window's procedure, that is, that the application's
// filter let through, while the recorder lives.
class KeyDownRecorder {
 public:
  explicit KeyDownRecorder(HWND window);
  ~KeyDownRecorder();
  KeyDownRecorder(const KeyDownRecorder&) = delete;
  KeyDownRecorder& operator=(const KeyDownRecorder&) = delete;

  bool Got(WPARAM key) const;
  void Clear() { keys_.clear(); }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                               DWORD_PTR self);
  HWND window_;
  std::vector<WPARAM> keys_;
};

// Posts the key-down to `window` and runs the application's loop until the
// queue is empty.
void PostKeyDown(HWND window, WPARAM key);

// The thread's Ctrl key reads as down while this lives (GetKeyState).
class CtrlHeld {
 public:
  CtrlHeld();
  ~CtrlHeld();
  CtrlHeld(const CtrlHeld&) = delete;
  CtrlHeld& operator=(const CtrlHeld&) = delete;

 private:
  BYTE saved_[256] = {};
};

// A screen rectangle's pixels as 0x00RRGGBB, rows top-down.
struct ScreenPixels {
  int width = 0;
  int height = 0;
  std::vector<DWORD> rgb;
  DWORD At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
ScreenPixels ReadScreen(const RECT& screenRect);
// The pixels of a bitmap resource of the program, in the same form.
ScreenPixels ReadBitmapResource(const wchar_t* name);

// The tray icon's visibility at each moment the game window was shown or
// hidden, while the watcher lives: tells the order of the two steps.
struct ShowStep {
  bool shown = false;
  bool trayVisible = false;
  bool operator==(const ShowStep&) const = default;
};
class ShowWatcher {
 public:
  ShowWatcher();
  ~ShowWatcher();
  ShowWatcher(const ShowWatcher&) = delete;
  ShowWatcher& operator=(const ShowWatcher&) = delete;

  const std::vector<ShowStep>& Steps() const { return steps_; }

 private:
  void Proc(tk::TMessage& message);
  tk::TWndMethod old_;
  std::vector<ShowStep> steps_;
};

// What a test saw of a popup menu while it was open.
struct SeenMenu {
  int openings = 0;
  std::vector<std::wstring> items;
  std::optional<RECT> window;  // the menu's "#32768" window, once it showed
};

// Watches the popup menus that open on this thread: reads a menu's items
// when it opens, and once its window shows, notes where and runs `finish`
// inside the menu loop (choose an item with ChooseItem, or EndMenu).
class MenuWatcher {
 public:
  explicit MenuWatcher(std::function<void(HWND menuWindow)> finish);
  MenuWatcher(const MenuWatcher&) = delete;
  MenuWatcher& operator=(const MenuWatcher&) = delete;

  const SeenMenu& Seen() const { return seen_; }

 private:
  void Opened(HMENU menu);
  void LookForWindow(int triesLeft);

  std::function<void(HWND)> finish_;
  support::WorkWindow work_;
  support::MenuOpenings openings_;
  SeenMenu seen_;
};

// Keys for an open menu: Down as often as it takes to reach the item at
// `position` (from no selection), then Enter.
void ChooseItem(HWND menuWindow, int position);

}  // namespace game::test_support
