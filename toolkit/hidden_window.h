#pragma once
// An invisible top-level window owned by a non-visual component (a popup
// menu's owner, a tray icon's callback window), destroyed with it.

#include <windows.h>

#include "toolkit/event.h"
#include "toolkit/handle_owner.h"
#include "toolkit/object.h"

namespace tk {

// One message of a hidden window: set `handled` and `result` to answer it,
// leave `handled` false to let the system's default handling answer.
using THiddenMessageEvent = Event<UINT, WPARAM, LPARAM, LRESULT&, bool&>;

class HiddenWindow {
 public:
  // Registers the class on first use. Every message from the window's own
  // creation on goes to `onMessage`; what it throws is reported with
  // `sender` and the message gets the default handling.
  HiddenWindow(const wchar_t* className, TObject* sender, THiddenMessageEvent onMessage);
  HiddenWindow(const HiddenWindow&) = delete;
  HiddenWindow& operator=(const HiddenWindow&) = delete;

  HWND Handle() const { return handle_.Get(); }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept;

  TObject* sender_;
  THiddenMessageEvent onMessage_;
  // Last, so destroyed first: the window's last messages still reach the
  // members above.
  WindowHandle handle_;
};

}  // namespace tk
