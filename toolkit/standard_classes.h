#pragma once
// The toolkit's own classes as a layout names them, for every form's binder.

#include "toolkit/layout_binder.h"

namespace tk {

// Every standard class a layout may name.
void RegisterStandardClasses(LayoutBinder& binder);

}  // namespace tk
