#pragma once
// An invisible top-level window owned by a non-visual component (a popup
// menu's owner, a tray icon's callback window), destroyed with it.

#include <windows.h>

namespace tk {

class HiddenWindow {
 public:
  // Registers the class on first use; the owner is kept with the window.
  HiddenWindow(const wchar_t* className, WNDPROC procedure, void* owner);
  ~HiddenWindow();
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  HWND Handle() const { return handle_; }

  // The owner given at creation; null for messages sent while the window is
  // still being created.
  template <typename T>
  static T* OwnerOf(HWND hwnd) {
    return reinterpret_cast<T*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }

 private:
  HWND handle_ = nullptr;
};

}  // namespace tk
