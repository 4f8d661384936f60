#pragma once
// Bitmaps: a 24-bit device-independent section owned by the bitmap object,
// loaded from a named bitmap resource or from the bytes of a BMP or PNG file.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "toolkit/graphics.h"
#include "toolkit/native_handles.h"
#include "toolkit/picture.h"
#include "toolkit/pixels.h"

namespace tk {

class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  ~TBitmap() override;

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // A bitmap resource (RT_BITMAP) of the executable, or else an RCDATA
  // resource of that name holding the picture as a PNG file (bitmaps are
  // stored compressed that way). Raises when it is missing or unreadable; the
  // bitmap keeps its picture then.
  void LoadFromResourceName(const std::wstring& name);
  // The bytes of a whole BMP file, such as one stored as RCDATA.
  void LoadFromBmpBytes(std::span<const uint8_t> bytes);
  // The bytes of a whole PNG file without transparency, which a 24-bit
  // bitmap cannot hold: the same pixels as the BMP it was made from.
  void LoadFromPngBytes(std::span<const uint8_t> bytes);
  // A deep copy of source's picture and transparent colour; the handlers
  // stay with each object.
  void Assign(const TBitmap& source);
  // A new picture of the given size, black; 0 × 0 empties the bitmap.
  void SetSize(int width, int height);

  // The colour that transparent drawing leaves out: the one set, else the
  // colour of the bottom-left pixel.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color) { transparentColor_ = color; }

  // At its own size with the top-left corner at (x, y), opaque.
  void Draw(TCanvas& canvas, int x, int y) const;
  // Scaled into dest, opaque.
  void Draw(TCanvas& canvas, const TRect& dest) const override;
  // Scaled into dest, leaving the transparent colour's pixels out.
  void DrawTransparent(TCanvas& canvas, const TRect& dest) const;

#if defined(_WIN32)
  // The bitmap object itself, made from the picture when first asked for. It
  // stays owned by this bitmap; nothing while the bitmap is empty.
  HBITMAP Handle() const;
  // A new pattern brush of the picture, owned by the caller; made straight
  // from the pixels while no bitmap object is needed.
  GdiObject<HBRUSH> MakePatternBrush() const;
#endif

  // Direct access to the pixels. Drawing into the bitmap is flushed before
  // these are read.
  TColorRef Pixel(int x, int y) const;
  ConstBgr24Rows Rows() const;
  Bgr24Rows MutableRows();

 private:
#if defined(_WIN32)
  // The new picture: a section, or (with no section) an image as below;
  // bits points at its rows.
  void Adopt(GdiObject<HBITMAP> handle, std::vector<uint32_t> image, uint8_t* bits, int width,
             int height);
  void LoadPackedResource(HMODULE module, const std::wstring& name);

  // A picture loaded from 24-bit pixels stays a packed DIB in memory (the
  // header of a top-down 24-bit picture, then its rows) until a
  // bitmap object is needed (to draw it or to draw on it): a picture that is
  // only ever a brush, such as the title tile loaded for every painting,
  // never pays for one.
  mutable std::vector<uint32_t> image_;
  mutable GdiObject<HBITMAP> handle_;
#else
  void Adopt(std::vector<uint8_t> pixels, int width, int height);

  // Rows of Bgr24Stride(width) bytes, top-down.
  std::vector<uint8_t> pixels_;
#endif
  // The rows, top-down: in the image, the section or the pixels.
  mutable uint8_t* bits_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::optional<TColor> transparentColor_;
};

// A canvas drawing into a bitmap, through a memory device context that
// holds the bitmap for the canvas's lifetime.
class TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(const TBitmap& bitmap);
  ~TBitmapCanvas() override;
  TBitmapCanvas(const TBitmapCanvas&) = delete;
  TBitmapCanvas& operator=(const TBitmapCanvas&) = delete;

 private:
#if defined(_WIN32)
  MemoryBitmapDc dc_;
#else
  // Drawn on a 32-bit copy, written back into the bitmap at the end.
  TBitmap& bitmap_;
  std::vector<uint8_t> surfacePixels_;
  int stride_ = 0;
#endif
};

}  // namespace tk
