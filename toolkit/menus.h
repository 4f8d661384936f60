#pragma once
// Popup menus: items with a caption, a shortcut text shown after a tab, and a
// click event that runs after the menu has closed.

#include <memory>
#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/native_handles.h"

namespace tk {

class HiddenWindow;

class TMenuItem : public TComponent {
 public:
  explicit TMenuItem(TComponent* owner);

  std::wstring Caption;
  std::wstring ShortCut;  // shown only; the keys are handled elsewhere
  bool Visible = true;
  bool Enabled = true;
  TNotifyEvent OnClick;

  void Click() { OnClick(this); }
  // The text of the item in the system's menu: caption, a tab, the shortcut.
  std::wstring MenuText() const;

  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;
};

class TPopupMenu : public TComponent {
 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;

  const std::vector<TMenuItem*>& Items() const { return items_; }
  void Add(TMenuItem* item);

  // Opens the menu with its top-left corner at the screen point and runs the
  // system's menu loop; the chosen item's click runs after the menu closed.
  void Popup(int x, int y);

  void AddLayoutChild(TComponent* child) override;

 private:
  std::vector<TMenuItem*> items_;
#if defined(_WIN32)
  HWND OwnerWindow();
  std::unique_ptr<HiddenWindow> owner_;
#endif
};

}  // namespace tk
