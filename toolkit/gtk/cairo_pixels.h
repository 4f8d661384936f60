#pragma once
// The toolkit's 24-bit bitmaps as cairo surfaces, made for one drawing.

#include "toolkit/bitmap.h"
#include "toolkit/gtk/cairo_owners.h"

namespace tk::gtk {

// A 32-bit copy of the bitmap's pixels; throws when cairo cannot make it.
CairoSurface SurfaceOf(const TBitmap& bitmap);

}  // namespace tk::gtk
