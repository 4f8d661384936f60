#pragma once
// The standard display of an exception: a modal box with the error icon,
// captioned with the executable's base name, showing the message with the
// final "." the display rule asks for. Start-up uses it too when there is no
// application object to ask.

#include <string>

#include "toolkit/exception.h"
#include "toolkit/native_handles.h"

namespace tk {

// The title derived from the running executable's file name.
std::wstring ExecutableTitle();

// Modal for every window of the thread, whichever of them is in front: a
// failure raised again while the box is up (a paint, say) cannot be driven by
// a click on a window under it. `owner` may be null.
void ShowErrorBox(const Exception& error, NativeWindow owner);

}  // namespace tk
