#pragma once
// Text in a control's font through Pango, for what a canvas's one-line
// TextOut does not cover.

#include <cairo.h>

#include <string>

#include "toolkit/graphics.h"

namespace tk::gtk {

// Draws the text from the context's origin, broken into lines at word (or,
// for CJK text, character) boundaries no wider than `width` pixels, in a
// box `height` pixels high.
void DrawWrappedText(cairo_t* cr, const TFont& font, const std::wstring& text, int width,
                     int height);

}  // namespace tk::gtk
