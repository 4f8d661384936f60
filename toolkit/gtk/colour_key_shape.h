#pragma once
// The X11 form of a colour-keyed window. Without a compositor a window's
// alpha is not blended, so the window's solid pixels become its shape, for
// drawing and for input alike: the keyed areas show what is below and pass
// clicks to it.

#include <gtk/gtk.h>

#include <cstdint>

namespace tk::gtk {

// Draws the realized `window` as it looks now and shapes it to its pixels
// that are not of `keyRgb` (0x00RRGGBB).
void ShapeByColourKey(GtkWidget* window, uint32_t keyRgb);

}  // namespace tk::gtk
