#pragma once
// An icon in the notification area: a left click raises OnClick, a right
// click opens its popup menu at the pointer.

#include <windows.h>

#include <memory>
#include <string>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/handle_owner.h"

namespace tk {

class TPopupMenu;
class HiddenWindow;

class TTrayIcon : public TComponent {
 public:
  explicit TTrayIcon(TComponent* owner);
  ~TTrayIcon() override;
  TTrayIcon(const TTrayIcon&) = delete;
  TTrayIcon& operator=(const TTrayIcon&) = delete;

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // A 16 x 16 image of the named icon resource.
  void LoadIcon(const std::wstring& resourceName);
  std::wstring Hint;
  TPopupMenu* PopupMenu = nullptr;
  TNotifyEvent OnClick;

  // The window that receives the icon's notifications.
  HWND CallbackWindow();
  static constexpr UINT kCallbackMessage = WM_APP + 0x51;
  // The icon's number among those of its callback window, by which the shell
  // knows it.
  static constexpr UINT kIconId = 1;

  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
  void EnteredDestroyingState() override;

 private:
  void WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result, bool& handled);
  void Notify(LPARAM event);
  void AddIcon();
  void RemoveIcon();

  std::unique_ptr<HiddenWindow> window_;
  IconHandle icon_;
  bool visible_ = false;
  bool added_ = false;
  UINT taskbarCreated_ = 0;
};

}  // namespace tk
