// Bitmaps on Linux: 24-bit rows in memory, drawn through cairo.
#include "toolkit/bitmap.h"

#include <cairo.h>

#include <cstring>

#include "toolkit/bmp_decoder.h"
#include "toolkit/embedded_resources.h"
#include "toolkit/exception.h"
#include "toolkit/fault_points.h"
#include "toolkit/gtk/cairo_pixels.h"
#include "toolkit/number_text.h"
#include "toolkit/png/png_decoder.h"

namespace tk {

namespace {

constexpr int32_t kMaxBitmapDimension = 16384;

// A zeroed buffer of Bgr24Stride(width) bytes per row for height rows; a side at or below zero or
// above kMaxBitmapDimension throws with both sides in the message.
std::vector<uint8_t> BlankRows(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) {
    throw Exception(L"Bitmap size " + DecimalText(width) + L" x " + DecimalText(height) +
                    L" is not supported");
  }
  return std::vector<uint8_t>(static_cast<size_t>(Bgr24Stride(width)) * static_cast<size_t>(height),
                              0);
}

// The rows as cairo's 32-bit pixels (B, G, R, unused on a little-endian
// machine), or back.
void ToSurfaceRows(const ConstBgr24Rows& rows, uint8_t* surface, int surfaceStride) {
  // Each 3-byte pixel becomes a 4-byte one in the same B, G, R order, with the fourth byte 0xFF so
  // an ARGB32 surface sees it as opaque; each side is addressed through its own stride because
  // their row padding differs.
  for (int32_t y = 0; y < rows.height; ++y) {
    const uint8_t* in = rows.bits + static_cast<ptrdiff_t>(rows.stride) * y;
    uint8_t* out = surface + static_cast<ptrdiff_t>(surfaceStride) * y;
    for (ptrdiff_t x = 0; x < rows.width; ++x) {
      out[4 * x] = in[3 * x];
      out[4 * x + 1] = in[3 * x + 1];
      out[4 * x + 2] = in[3 * x + 2];
      out[4 * x + 3] = 0xFF;
    }
  }
}

// Loops over the bitmap's width and height, so the surface must be at least that large; the fourth
// byte of each pixel is dropped.
void FromSurfaceRows(const uint8_t* surface, int surfaceStride, const Bgr24Rows& rows) {
  for (int32_t y = 0; y < rows.height; ++y) {
    const uint8_t* in = surface + static_cast<ptrdiff_t>(surfaceStride) * y;
    uint8_t* out = rows.bits + static_cast<ptrdiff_t>(rows.stride) * y;
    for (ptrdiff_t x = 0; x < rows.width; ++x) {
      out[3 * x] = in[4 * x];
      out[3 * x + 1] = in[4 * x + 1];
      out[3 * x + 2] = in[4 * x + 2];
    }
  }
}

void DrawScaled(cairo_t* cr, cairo_surface_t* source, int width, int height, const TRect& dest) {
  // An empty destination draws nothing, which also keeps the scale factors below from being zero.
  if (cr == nullptr || dest.Width() <= 0 || dest.Height() <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, dest.left, dest.top, dest.Width(), dest.Height());
  cairo_clip(cr);
  cairo_translate(cr, dest.left, dest.top);
  // Scales the source to fill dest: a 16 x 16 bitmap into a 32 x 48 rectangle gives factors 2 and
  // 3; the save and restore keep the clip and transform from outlasting this call.
  cairo_scale(cr, static_cast<double>(dest.Width()) / width,
              static_cast<double>(dest.Height()) / height);
  cairo_set_source_surface(cr, source, 0, 0);
  // Nearest pixels, as a colour-on-colour stretch gives them.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace

namespace gtk {

CairoSurface SurfaceOf(const TBitmap& bitmap) {
  CairoSurface surface(
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height()));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw EOutOfResources(L"Cannot create a bitmap surface");
  }
  // Flushing before writing the data directly and marking it dirty afterwards is what cairo needs
  // for direct pixel access.
  cairo_surface_flush(surface.get());
  ToSurfaceRows(bitmap.Rows(), cairo_image_surface_get_data(surface.get()),
                cairo_image_surface_get_stride(surface.get()));
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace gtk

TBitmap::~TBitmap() = default;

// Takes the pixels over; an empty vector leaves a null bits pointer and a 0 x 0 size whatever
// sizes were passed, and Changed runs in both cases.
void TBitmap::Adopt(std::vector<uint8_t> pixels, int width, int height) {
  pixels_ = std::move(pixels);
  bits_ = pixels_.empty() ? nullptr : pixels_.data();
  width_ = bits_ != nullptr ? width : 0;
  height_ = bits_ != nullptr ? height : 0;
  Changed();
}

void TBitmap::LoadFromResourceName(const std::wstring& name) {
  if (FaultInjected(FaultPoint::fpResource, name)) {
    throw Exception(L"Bitmap resource " + name + L" not found");
  }
  // A bitmap resource is read as BMP; only when there is none is a data resource of the same name
  // tried, and that one must start with the PNG signature.
  if (const EmbeddedResource* bitmap = FindEmbeddedResource(name, ResourceKind::kBitmap)) {
    try {
      LoadFromBmpBytes({bitmap->data, bitmap->size});
    } catch (const Exception& error) {
      throw Exception(L"Bitmap resource " + name + L" cannot be read: " + error.Message());
    }
    return;
  }
  const EmbeddedResource* packed = FindEmbeddedResource(name, ResourceKind::kData);
  if (packed == nullptr) throw Exception(L"Bitmap resource " + name + L" not found");
  if (!IsPngSignature({packed->data, packed->size})) {
    throw Exception(L"Bitmap resource " + name + L" cannot be read");
  }
  try {
    LoadFromPngBytes({packed->data, packed->size});
  } catch (const Exception& error) {
    throw Exception(L"Bitmap resource " + name + L" cannot be read: " + error.Message());
  }
}

void TBitmap::LoadFromBmpBytes(std::span<const uint8_t> bytes) {
  BmpImage image = DecodeBmp(bytes);
  Adopt(std::move(image.bgr), image.width, image.height);
}

void TBitmap::LoadFromPngBytes(std::span<const uint8_t> bytes) {
  const PngImage image = DecodePng(bytes);
  // A picture with an alpha channel is refused rather than flattened, since the 24-bit rows hold
  // no alpha.
  if (image.hasAlpha) {
    throw Exception(L"Bitmap data is a PNG picture with transparency, which a bitmap cannot hold");
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  std::vector<uint8_t> rows = BlankRows(width, height);
  RgbaToBgr24(image.rgba, {rows.data(), width, height, Bgr24Stride(width)});
  Adopt(std::move(rows), width, height);
}

void TBitmap::Assign(const TBitmap& source) {
  // Assigning a bitmap to itself keeps the pixels and only signals a change.
  if (&source == this) {
    Changed();
    return;
  }
  transparentColor_ = source.transparentColor_;
  // Adopt takes the vector by value, so the source's pixels are copied and the two bitmaps do not
  // share them.
  Adopt(source.pixels_, source.width_, source.height_);
}

void TBitmap::SetSize(int width, int height) {
  // Only 0 x 0 empties the bitmap; any other side at or below zero throws in BlankRows, and a new
  // size starts with all-zero pixels, which are black.
  if (width == 0 && height == 0) {
    Adopt({}, 0, 0);
    return;
  }
  Adopt(BlankRows(width, height), width, height);
}

TColor TBitmap::TransparentColor() const {
  // Without a colour set, an empty bitmap gives clNone and any other bitmap gives its pixel at x
  // 0, y height - 1.
  if (transparentColor_) return *transparentColor_;
  if (Empty()) return clNone;
  return static_cast<TColor>(Pixel(0, height_ - 1));
}

TColorRef TBitmap::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw Exception(L"Pixel " + DecimalText(x) + L", " + DecimalText(y) +
                    L" lies outside the bitmap");
  }
  return Bgr24Pixel(Rows(), x, y);
}

ConstBgr24Rows TBitmap::Rows() const {
  return {bits_, width_, height_, Bgr24Stride(width_)};
}

Bgr24Rows TBitmap::MutableRows() {
  return {bits_, width_, height_, Bgr24Stride(width_)};
}

void TBitmap::Draw(TCanvas& canvas, int x, int y) const {
  Draw(canvas, TRect{x, y, x + width_, y + height_});
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest) const {
  if (Empty()) return;
  gtk::CairoSurface source = gtk::SurfaceOf(*this);
  DrawScaled(canvas.Handle(), source.get(), width_, height_, dest);
}

void TBitmap::DrawTransparent(TCanvas& canvas, const TRect& dest) const {
  if (Empty()) return;
  gtk::CairoSurface source = gtk::SurfaceOf(*this);
  // The transparent colour's pixels become clear before the picture is laid
  // over what is below.
  const TColorRef key = ColorToRGB(TransparentColor());
  // A COLORREF keeps red in the low byte, while the surface word keeps it in bits 16 to 23: key
  // 0x000000FF (red) becomes 0x00FF0000.
  const uint32_t keyRgb = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
  auto* data = cairo_image_surface_get_data(source.get());
  const int stride = cairo_image_surface_get_stride(source.get());
  for (int y = 0; y < height_; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(stride) * y);
    for (int x = 0; x < width_; ++x) {
      // A zero word is fully transparent in ARGB32, so those pixels show what lies below when the
      // surface is painted.
      if ((row[x] & 0x00FFFFFFu) == keyRgb) row[x] = 0;
    }
  }
  cairo_surface_mark_dirty(source.get());
  DrawScaled(canvas.Handle(), source.get(), width_, height_, dest);
}

TBitmapCanvas::TBitmapCanvas(const TBitmap& bitmap) : bitmap_(const_cast<TBitmap&>(bitmap)) {
  // An empty bitmap leaves the canvas without a handle, and the destructor then does nothing.
  if (bitmap.Empty()) return;
  stride_ = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, bitmap.Width());
  surfacePixels_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(bitmap.Height()), 0);
  ToSurfaceRows(bitmap.Rows(), surfacePixels_.data(), stride_);
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      surfacePixels_.data(), CAIRO_FORMAT_RGB24, bitmap.Width(), bitmap.Height(), stride_);
  cairo_t* cr = cairo_create(surface);
  // The context keeps its own reference to the surface, so the surface lives until cairo_destroy;
  // surfacePixels_ must outlive both.
  cairo_surface_destroy(surface);  // the context holds it
  // cairo_create returns a context in an error state rather than null, hence the status check.
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    throw EOutOfResources(L"Cannot draw on a bitmap");
  }
  SetHandle(cr);
}

TBitmapCanvas::~TBitmapCanvas() {
  cairo_t* cr = Handle();
  if (cr == nullptr) return;
  // Flushing and then destroying the context finishes cairo's drawing before the pixels are copied
  // back.
  cairo_surface_flush(cairo_get_target(cr));
  cairo_destroy(cr);
  // What was drawn becomes the bitmap's pixels.
  FromSurfaceRows(surfacePixels_.data(), stride_, bitmap_.MutableRows());
}

}  // namespace tk
