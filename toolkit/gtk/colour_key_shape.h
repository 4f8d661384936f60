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

// The same from a picture of the window drawn already: an RGB24 or ARGB32
// image surface of the window's size.
void ShapeByPicture(GtkWidget* window, cairo_surface_t* picture, uint32_t keyRgb);

}  // namespace tk::gtk
