/*
 * Registers each standard toolkit class with a layout binder under its own class name, so a layout
 * can name any of them.
 */
#include "toolkit/standard_classes.h"

#include "toolkit/forms.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/std_controls.h"
#include "toolkit/tray_icon.h"

namespace tk {

void RegisterStandardClasses(LayoutBinder& binder) {
  // Each Class call's result takes the next one, so the registrations chain in a single statement.
  binder.Class<TPanel>(L"TPanel")
      .Class<TLabel>(L"TLabel")
      .Class<TEdit>(L"TEdit")
      .Class<TButton>(L"TButton")
      .Class<TCheckBox>(L"TCheckBox")
      .Class<TListBox>(L"TListBox")
      .Class<TImage>(L"TImage")
      .Class<TPopupMenu>(L"TPopupMenu")
      .Class<TMenuItem>(L"TMenuItem")
      .Class<TTrayIcon>(L"TTrayIcon");
}

}  // namespace tk
