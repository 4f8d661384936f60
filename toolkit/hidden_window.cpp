#include "toolkit/hidden_window.h"

#include <string>

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"

namespace tk {

HiddenWindow::HiddenWindow(const wchar_t* className, TObject* sender, THiddenMessageEvent onMessage)
    : sender_(sender), onMessage_(onMessage) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, className, &wc) == FALSE) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Procedure;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (RegisterClassExW(&wc) == 0) {
      throw Exception(std::wstring(L"Cannot register window class ") + className);
    }
  }
  // A real top-level window: menus need a foreground owner, and only
  // top-level windows hear broadcasts such as "TaskbarCreated".
  handle_.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                                nullptr, instance, this));
  if (!handle_) throw Exception(std::wstring(L"Cannot create window ") + className);
}

LRESULT CALLBACK HiddenWindow::Procedure(HWND hwnd, UINT msg, WPARAM wParam,
                                         LPARAM lParam) noexcept {
  if (msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Null only for the few messages that come before WM_NCCREATE.
  const auto* self = reinterpret_cast<const HiddenWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (self != nullptr) {
    LRESULT result = 0;
    bool handled = false;
    // A handler that raised leaves the message to the default handling.
    if (CallGuarded(self->sender_,
                    [&] { self->onMessage_(msg, wParam, lParam, result, handled); }) &&
        handled) {
      return result;
    }
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

}  // namespace tk
