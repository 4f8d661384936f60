/*
 * Platform-shared part of the tray icon. Showing and hiding go through SetVisible, which adds or
 * removes the icon only when the value changes, and entering the destroying state removes it.
 * Layout properties are applied from a table, and any name the table does not know falls through
 * to TComponent.
 */
#include "toolkit/tray_icon.h"

#include "toolkit/exception.h"
#include "toolkit/layout_binder.h"
#include "toolkit/menus.h"
#include "toolkit/property_table.h"
#if defined(_WIN32)
// The owner of the hidden window, freed here.
#include "toolkit/hidden_window.h"
#endif

namespace tk {

void TTrayIcon::EnteredDestroyingState() {
  RemoveIcon();
}

void TTrayIcon::SetVisible(bool visible) {
  // Setting the current value again does nothing, so a repeat does not add the icon a second time.
  if (visible == visible_) return;
  if (visible) {
    AddIcon();
  } else {
    RemoveIcon();
  }
  // This is set only after the call, so an AddIcon that throws leaves visible_ false.
  visible_ = visible;
}

void TTrayIcon::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                  LayoutContext& context) {
  using Value = const LayoutValue&;
  // Built once on first use and shared by every tray icon.
  static const PropertyTable<TTrayIcon> kProperties{
      {L"Visible",
       [](TTrayIcon& icon, Value value, LayoutContext&) { icon.SetVisible(value.AsBoolean()); }},
      {L"Icon",
       [](TTrayIcon& icon, Value value, LayoutContext&) { icon.LoadIcon(value.AsString()); }},
      {L"Hint", &property::String<&TTrayIcon::Hint>},
      {L"PopupMenu",
       [](TTrayIcon& icon, Value value, LayoutContext& context) {
         // The callback receives the referenced component. One that is not a TPopupMenu leaves
         // PopupMenu null and raises a layout error.
         context.Reference(value, [&icon](TComponent* c) {
           icon.PopupMenu = dynamic_cast<TPopupMenu*>(c);
           if (icon.PopupMenu == nullptr) throw Exception(L"Layout error: PopupMenu is not a menu");
         });
       }},
      {L"OnClick", &property::Handler<&TTrayIcon::OnClick>},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TComponent::SetLayoutProperty(name, value, context);
  }
}

}  // namespace tk
