// PNG pictures on Windows: a premultiplied 32-bit DIB section, drawn with
// AlphaBlend.
#include <algorithm>

#include "toolkit/exception.h"
#include "toolkit/picture.h"
#include "toolkit/pixels.h"
#include "toolkit/png/png_decoder.h"

namespace tk {

MemoryBitmapDc::MemoryBitmapDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
  if (dc_ == nullptr) throw EOutOfResources(L"Cannot create a memory device context");
  if (bitmap != nullptr) {
    previous_ = SelectObject(dc_, bitmap);
    if (previous_ == nullptr) {
      DeleteDC(dc_);
      throw EOutOfResources(L"Cannot select the bitmap into a device context");
    }
  }
}

MemoryBitmapDc::~MemoryBitmapDc() {
  // Drawing into a DIB section may be batched: finish it before anyone reads
  // the pixels.
  GdiFlush();
  if (previous_ != nullptr) SelectObject(dc_, previous_);
  DeleteDC(dc_);
}

// ------------------------------------------------------------- TPngGraphic

TPngGraphic::~TPngGraphic() = default;

void TPngGraphic::LoadFromBytes(std::span<const uint8_t> bytes) {
  // The rows are decoded straight into the bitmap and converted there: a
  // large picture, such as the launcher's background, is held once.
  GdiObject<HBITMAP> dib;
  std::span<uint8_t> pixels;
  const PngFormat format = DecodePngInto(bytes, [&](const PngFormat& f) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(f.width);
    info.bmiHeader.biHeight = -static_cast<LONG>(f.height);  // rows top-down, as decoded
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* raw = nullptr;
    dib.Reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0));
    if (!dib || raw == nullptr) {
      throw EOutOfResources(L"Cannot create a bitmap for a PNG picture");
    }
    pixels = std::span<uint8_t>(static_cast<uint8_t*>(raw), size_t{f.width} * f.height * 4);
    return pixels;
  });
  PremultiplyRgbaToBgra(pixels, pixels);
  dib_ = std::move(dib);
  width_ = static_cast<int>(format.width);
  height_ = static_cast<int>(format.height);
  hasAlpha_ = format.hasAlpha;
  Changed();
}

void TPngGraphic::Draw(TCanvas& canvas, const TRect& dest) const {
  if (Empty()) return;
  MemoryBitmapDc source(dib_.Get());
  const HDC target = canvas.Handle();
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  const int destWidth = dest.right - dest.left;
  const int destHeight = dest.bottom - dest.top;
  if (destWidth == width_ && destHeight == height_) {
    AlphaBlend(target, dest.left, dest.top, destWidth, destHeight, source.Get(), 0, 0, width_,
               height_, blend);
    return;
  }
  // A stretching blend goes through a copy of the stretched area: drawn in
  // bands, a full-window background costs a band's copy instead of a second
  // window's worth of pixels, and a partial repaint only the bands it shows.
  constexpr int kBandBytes = 64 * 1024;
  RECT clip{};
  const bool clipped = GetClipBox(target, &clip) != ERROR;
  const int bandRows = std::max(1, kBandBytes / (std::max(destWidth, 1) * 4));
  for (const StretchBand& band : StretchBands(height_, destHeight, bandRows)) {
    const int top = dest.top + band.destTop;
    const int bottom = dest.top + band.destBottom;
    if (clipped && (bottom <= clip.top || top >= clip.bottom)) continue;
    AlphaBlend(target, dest.left, top, destWidth, bottom - top, source.Get(), 0, band.srcTop,
               width_, band.srcBottom - band.srcTop, blend);
  }
}

}  // namespace tk
