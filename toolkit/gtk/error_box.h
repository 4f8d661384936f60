#pragma once
// The standard display of an exception on GTK: a modal message box with the
// error icon, titled with the executable's base name, showing the message
// with the final "." the display rule asks for. Modal for every window of
// the program, whichever is in front, so that a failure raised again while
// it is up (a paint, say) cannot be driven by input to a window behind it.

#include <gtk/gtk.h>

#include <string>

#include "toolkit/exception.h"

namespace tk::gtk {

// The running executable's file name without folder and extension.
std::wstring ExecutableTitle();

// Returns when the user has closed the box. `owner` may be null.
void ShowErrorBox(const Exception& error, GtkWindow* owner);

}  // namespace tk::gtk
