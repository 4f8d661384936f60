/*
 * Gives menu items and popup menus their layout side: an item reads its caption, shortcut text,
 * visibility, enabled state and click handler from layout properties, and a popup menu keeps the
 * items it is given in order.
 */
#include "toolkit/menus.h"

#include "toolkit/exception.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"
#if defined(_WIN32)
// The owner of the hidden window, freed here.
#include "toolkit/hidden_window.h"
#endif

namespace tk {

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// Example: caption Open with shortcut Ctrl+O gives "Open\tCtrl+O"; with no shortcut, the caption
// alone.
std::wstring TMenuItem::MenuText() const {
  if (ShortCut.empty()) return Caption;
  return Caption + L"\t" + ShortCut;
}

void TMenuItem::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                  LayoutContext& context) {
  static const PropertyTable<TMenuItem> kProperties{
      {L"Caption", &property::String<&TMenuItem::Caption>},
      {L"ShortCut", &property::String<&TMenuItem::ShortCut>},
      {L"Visible", &property::Boolean<&TMenuItem::Visible>},
      {L"Enabled", &property::Boolean<&TMenuItem::Enabled>},
      {L"OnClick", &property::Handler<&TMenuItem::OnClick>},
  };
  // Names the table does not know are passed on to TComponent's own handling.
  if (!kProperties.Apply(*this, name, value, context)) {
    TComponent::SetLayoutProperty(name, value, context);
  }
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner) {}

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Add(TMenuItem* item) {
  items_.push_back(item);
}

void TPopupMenu::AddLayoutChild(TComponent* child) {
  auto* item = dynamic_cast<TMenuItem*>(child);
  if (item == nullptr) TComponent::AddLayoutChild(child);
  Add(item);
}

}  // namespace tk
