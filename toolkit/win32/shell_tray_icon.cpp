// The tray icon on Windows: the shell's notification area, told through a
// hidden window.
#include <utility>

#include "toolkit/exception.h"
#include "toolkit/hidden_window.h"
#include "toolkit/menus.h"
#include "toolkit/shell_notify.h"
#include "toolkit/tray_icon.h"

namespace tk {

namespace {

constexpr wchar_t kTrayClass[] = L"TkTrayIcon";

}  // namespace

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) {
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
}

TTrayIcon::~TTrayIcon() {
  RemoveIcon();
}

HWND TTrayIcon::CallbackWindow() {
  if (!window_) {
    window_ = std::make_unique<HiddenWindow>(
        kTrayClass, this, THiddenMessageEvent::Bind<&TTrayIcon::WindowMessage>(this));
  }
  return window_->Handle();
}

void TTrayIcon::LoadIcon(const std::wstring& resourceName) {
  IconHandle icon(static_cast<HICON>(
      LoadImageW(GetModuleHandleW(nullptr), resourceName.c_str(), IMAGE_ICON, 16, 16, 0)));
  if (!icon) throw Exception(L"Icon " + resourceName + L" not found");
  icon_ = std::move(icon);
  if (added_) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = CallbackWindow();
    data.uID = kIconId;
    data.uFlags = NIF_ICON;
    data.hIcon = icon_.Get();
    if (!NotifyShell(NIM_MODIFY, data)) {
      throw Exception(L"Cannot change the icon in the notification area");
    }
  }
}

void TTrayIcon::AddIcon() {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = CallbackWindow();
  data.uID = kIconId;
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kCallbackMessage;
  data.hIcon = icon_.Get();
  lstrcpynW(data.szTip, Hint.c_str(), static_cast<int>(std::size(data.szTip)));
  added_ = NotifyShell(NIM_ADD, data);
  if (!added_) throw Exception(L"Cannot add the icon to the notification area");
}

void TTrayIcon::RemoveIcon() {
  if (!added_) return;
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof(data);
  data.hWnd = window_->Handle();
  data.uID = kIconId;
  // Not checked: a restarted shell has lost the icon already, and this also
  // runs in the destructor.
  NotifyShell(NIM_DELETE, data);
  added_ = false;
}

void TTrayIcon::Notify(LPARAM event) {
  switch (LOWORD(event)) {
    case WM_LBUTTONUP:
      OnClick(this);
      break;
    case WM_RBUTTONUP:
      if (PopupMenu != nullptr) {
        POINT p;
        GetCursorPos(&p);
        PopupMenu->Popup(p.x, p.y);
      }
      break;
    default:
      break;
  }
}

void TTrayIcon::WindowMessage(UINT msg, WPARAM /*wParam*/, LPARAM lParam, LRESULT& result,
                              bool& handled) {
  if (msg == kCallbackMessage) {
    handled = true;
    result = 0;
    Notify(lParam);
  } else if (msg == taskbarCreated_ && visible_) {
    handled = true;
    result = 0;
    // A restarted shell has lost the icon, but one that kept it refuses a
    // second add: take it out first, so that it is there once and hiding
    // can still remove it.
    RemoveIcon();
    AddIcon();
  }
}

}  // namespace tk
