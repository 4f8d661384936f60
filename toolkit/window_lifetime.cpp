// Creation and destruction of the windows behind windowed controls, and the
// link from each window back to its control.
#include "toolkit/win_control.h"

#include <commctrl.h>

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"

namespace tk {

namespace {

// The window property that links a window to its control; FromHandle reads it, and it is removed
// before the window dies.
constexpr wchar_t kControlProp[] = L"tk.control";
// Setting and removing the subclass must use the same procedure and id pair.
constexpr UINT_PTR kSubclassId = 1;

}  // namespace

TWinControl* TWinControl::FromHandle(NativeWindow hwnd) {
  // Null for a window without the property: one made elsewhere, one before WM_NCCREATE, or one
  // past WM_NCDESTROY or DestroyWnd.
  return static_cast<TWinControl*>(GetPropW(hwnd, kControlProp));
}

void TWinControl::CreateParams(TCreateParams& params) {
  params.ClassName = L"TkWindow";
  params.Caption = Caption();
  // The clip styles keep this window's painting off its child and sibling windows.
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Parent() != nullptr) {
    params.Style |= WS_CHILD;
    // Asking for the parent's handle makes the parent's window first, so windows are created from
    // the top down.
    params.WndParent = Parent()->Handle();
  } else {
    params.Style |= WS_POPUP;
  }
  // A top-level window is created hidden; only child windows can start visible.
  if (Visible() && Parent() != nullptr) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!params.SystemClass) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // Each class is registered once per process, and later windows of that class reuse it.
    if (GetClassInfoExW(instance, params.ClassName.c_str(), &wc) == FALSE) {
      wc.cbSize = sizeof(wc);
      // CS_DBLCLKS makes the system send the double-click messages that WndProc handles.
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = &StaticWndProc;
      wc.hInstance = instance;
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.hIcon = LoadIconW(instance, L"MAINICON");
      wc.lpszClassName = params.ClassName.c_str();
      if (RegisterClassExW(&wc) == 0) {
        throw Exception(L"Cannot register window class " + params.ClassName);
      }
    }
  }
  HWND hwnd = CreateWindowExW(params.ExStyle, params.ClassName.c_str(), params.Caption.c_str(),
                              params.Style, params.X, params.Y, params.Width, params.Height,
                              params.WndParent, nullptr, instance, this);
  if (hwnd == nullptr) throw Exception(L"Cannot create window " + Name());
  // A system class runs its own procedure during creation, so the link and subclass come only
  // afterwards, and the control never sees the creation messages.
  if (params.SystemClass) {
    if (SetPropW(hwnd, kControlProp, this) == FALSE ||
        SetWindowSubclass(hwnd, &SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) ==
            FALSE) {
      // If linking fails, the half-made window is destroyed so no window is left without its
      // control.
      RemovePropW(hwnd, kControlProp);
      DestroyWindow(hwnd);
      throw Exception(L"Cannot subclass window " + Name());
    }
    handle_ = hwnd;
    systemClass_ = true;
  }
  UpdateFont();
}

void TWinControl::DestroyWnd() {
  if (handle_ == nullptr) return;
  HWND hwnd = handle_;
  // The destruction's own messages go to the system class alone.
  if (systemClass_) RemoveWindowSubclass(hwnd, &SubclassProc, kSubclassId);
  RemovePropW(hwnd, kControlProp);
  // With the property gone, the destruction's own messages reach DefWindowProcW, and handle_ is
  // already null.
  handle_ = nullptr;
  DestroyWindow(hwnd);
}

void TWinControl::UpdateFont() {
  if (handle_ != nullptr)
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
}

LRESULT CALLBACK TWinControl::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam,
                                            LPARAM lParam) noexcept {
  TWinControl* control = FromHandle(hwnd);
  // The creation pointer arrives only with WM_NCCREATE; messages before it go to DefWindowProcW.
  if (control == nullptr && msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    control = static_cast<TWinControl*>(create->lpCreateParams);
    // A window that could not find its control again must not be made.
    if (SetPropW(hwnd, kControlProp, control) == FALSE) return FALSE;
    control->handle_ = hwnd;
  }
  if (control == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return control->Route(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR /*id*/, DWORD_PTR data) noexcept {
  auto* control = reinterpret_cast<TWinControl*>(data);
  const LRESULT result = control->Route(hwnd, msg, wParam, lParam);
  // WM_NCDESTROY is the window's last message, so the subclass is removed only after it has been
  // routed.
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &SubclassProc, kSubclassId);
  return result;
}

LRESULT TWinControl::Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  TMessage message{msg, wParam, lParam, 0};
  // The system calls this noexcept function, so exceptions from WindowProc are kept inside
  // CallGuarded and go no further.
  CallGuarded(this, [&] { WindowProc(message); });
  // After the last message the window is unlinked, so FromHandle returns null and HandleAllocated
  // is false.
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kControlProp);
    handle_ = nullptr;
  }
  return message.Result;
}

}  // namespace tk
