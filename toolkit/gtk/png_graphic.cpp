// PNG pictures on cairo: premultiplied pixels, blended by their alpha.
#include <cairo.h>

#include "toolkit/exception.h"
#include "toolkit/gtk/cairo_owners.h"
#include "toolkit/picture.h"
#include "toolkit/pixels.h"
#include "toolkit/png/png_decoder.h"

namespace tk {

TPngGraphic::~TPngGraphic() = default;

void TPngGraphic::LoadFromBytes(std::span<const uint8_t> bytes) {
  // Decoded straight into the pixels that are drawn, and converted there.
  std::vector<uint8_t> pixels;
  const PngFormat format = DecodePngInto(bytes, [&](const PngFormat& f) {
    pixels.assign(size_t{f.width} * f.height * 4, 0);
    return std::span<uint8_t>(pixels);
  });
  PremultiplyRgbaToBgra(pixels, pixels);
  pixels_ = std::move(pixels);
  width_ = static_cast<int>(format.width);
  height_ = static_cast<int>(format.height);
  hasAlpha_ = format.hasAlpha;
  Changed();
}

void TPngGraphic::Draw(TCanvas& canvas, const TRect& dest) const {
  cairo_t* cr = canvas.Handle();
  if (Empty() || cr == nullptr || dest.Width() <= 0 || dest.Height() <= 0) return;
  // Premultiplied B, G, R, A is cairo's ARGB32 on a little-endian machine;
  // its rows are packed when the width is, as it is for four bytes a pixel.
  gtk::CairoSurface surface(cairo_image_surface_create_for_data(
      const_cast<uint8_t*>(pixels_.data()), CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw EOutOfResources(L"Cannot draw a PNG picture");
  }
  cairo_save(cr);
  cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
  cairo_clip(cr);
  cairo_translate(cr, dest.left, dest.top);
  cairo_scale(cr, static_cast<double>(dest.Width()) / width_,
              static_cast<double>(dest.Height()) / height_);
  cairo_set_source_surface(cr, surface.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace tk
