#include "toolkit/forms.h"
#include "toolkit/std_controls.h"

namespace tk {

void RegisterStandardClasses(LayoutBinder& binder) {
  binder.Class<TPanel>(L"TPanel")
      .Class<TLabel>(L"TLabel")
      .Class<TEdit>(L"TEdit")
      .Class<TButton>(L"TButton")
      .Class<TCheckBox>(L"TCheckBox")
      .Class<TListBox>(L"TListBox");
}

}  // namespace tk
