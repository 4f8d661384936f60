// Popup menus on Windows: a menu of the system's, tracked for a hidden owner
// window.
#include "toolkit/exception.h"
#include "toolkit/hidden_window.h"
#include "toolkit/menus.h"

namespace tk {

namespace {

constexpr wchar_t kOwnerClass[] = L"TkPopupOwner";

class MenuHandle {
 public:
  MenuHandle() : menu_(CreatePopupMenu()) {
    if (menu_ == nullptr) throw EOutOfResources(L"Cannot create a menu");
  }
  ~MenuHandle() { DestroyMenu(menu_); }
  MenuHandle(const MenuHandle&) = delete;
  MenuHandle& operator=(const MenuHandle&) = delete;
  HMENU Get() const { return menu_; }

 private:
  HMENU menu_;
};

bool ThreadIsForeground() {
  HWND foreground = GetForegroundWindow();
  return foreground != nullptr &&
         GetWindowThreadProcessId(foreground, nullptr) == GetCurrentThreadId();
}

}  // namespace

HWND TPopupMenu::OwnerWindow() {
  if (!owner_) {
    // The owner hears nothing of its own: the system's default handling
    // answers every message.
    owner_ = std::make_unique<HiddenWindow>(kOwnerClass, this, THiddenMessageEvent{});
  }
  return owner_->Handle();
}

void TPopupMenu::Popup(int x, int y) {
  MenuHandle menu;
  UINT id = 1;
  for (TMenuItem* item : items_) {
    if (item->Visible) {
      UINT flags = MF_STRING | (item->Enabled ? MF_ENABLED : MF_GRAYED);
      if (AppendMenuW(menu.Get(), flags, id, item->MenuText().c_str()) == FALSE) {
        throw EOutOfResources(L"Cannot add an item to a menu");
      }
    }
    ++id;
  }
  HWND owner = OwnerWindow();
  // The documented pattern for menus of background windows (the tray's): be
  // foreground while the menu is open, and let the owner take one message
  // afterwards. With a window of ours active the menu needs neither, and the
  // step would leave the hidden owner active in its place.
  if (!ThreadIsForeground()) SetForegroundWindow(owner);
  UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu.Get(), TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                       x, y, owner, nullptr));
  PostMessageW(owner, WM_NULL, 0, 0);
  if (chosen >= 1 && chosen <= items_.size()) items_[chosen - 1]->Click();
}

}  // namespace tk
