#pragma once
// Popup menus opening on this thread, seen from outside the program's code:
// a WH_CALLWNDPROC hook catches the WM_INITMENUPOPUP that the system's menu
// loop sends to the menu's owner as the menu opens.

#include <windows.h>

#include <functional>

namespace support {

// While it lives, `opened` is called with each popup menu (not a window's
// system menu) that opens on the constructing thread, before its owner hears
// of it and before the menu is on the screen. `opened` must not throw.
class MenuOpenings {
 public:
  explicit MenuOpenings(std::function<void(HMENU)> opened);
  ~MenuOpenings();
  MenuOpenings(const MenuOpenings&) = delete;
  MenuOpenings& operator=(const MenuOpenings&) = delete;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) noexcept;

  std::function<void(HMENU)> opened_;
};

}  // namespace support
