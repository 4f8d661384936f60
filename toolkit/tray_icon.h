#pragma once
// An icon in the notification area: a left click raises OnClick, a right
// click opens its popup menu at the pointer.

#include <memory>
#include <string>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/native_handles.h"
#if defined(_WIN32)
#include "toolkit/handle_owner.h"
#endif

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

#if defined(_WIN32)
  // The window that receives the icon's notifications.
  HWND CallbackWindow();
  static constexpr UINT kCallbackMessage = WM_APP + 0x51;
  // The icon's number among those of its callback window, by which the shell
  // knows it.
  static constexpr UINT kIconId = 1;
#endif

  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
  void EnteredDestroyingState() override;

 private:
  void AddIcon();
  void RemoveIcon();

  bool visible_ = false;
#if defined(_WIN32)
  void WindowMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result, bool& handled);
  void Notify(LPARAM event);

  std::unique_ptr<HiddenWindow> window_;
  IconHandle icon_;
  bool added_ = false;
  UINT taskbarCreated_ = 0;
#else
  // The GtkStatusIcon while it is shown, and the icon's pixels (GObjects,
  // held through untyped pointers to keep GTK's headers out of this one).
  void* statusIcon_ = nullptr;
  void* pixbuf_ = nullptr;
  // The StatusNotifierItem while it is shown, where the desktop hosts them.
  void* notifierItem_ = nullptr;
#endif
};

}  // namespace tk
