#include "toolkit/hidden_window.h"

#include <string>

#include "toolkit/exception.h"

namespace tk {

HiddenWindow::HiddenWindow(const wchar_t* className, WNDPROC procedure, void* owner) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExW(instance, className, &wc) == FALSE) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.lpszClassName = className;
    if (RegisterClassExW(&wc) == 0) {
      throw Exception(std::wstring(L"Cannot register window class ") + className);
    }
  }
  // A real top-level window: menus need a foreground owner, and only
  // top-level windows hear broadcasts such as "TaskbarCreated".
  handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, className, L"", WS_POPUP, 0, 0, 0, 0, nullptr,
                            nullptr, instance, nullptr);
  if (handle_ == nullptr) throw Exception(std::wstring(L"Cannot create window ") + className);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
}

HiddenWindow::~HiddenWindow() {
  DestroyWindow(handle_);
}

}  // namespace tk
