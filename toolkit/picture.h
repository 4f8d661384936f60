#pragma once
// Pictures: the graphic base class, PNG pictures drawn with their alpha, and
// the picture holder of the image control (a bitmap or a PNG).

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "toolkit/event.h"
#include "toolkit/graphics.h"
#include "toolkit/native_handles.h"
#include "toolkit/object.h"
#if defined(_WIN32)
#include "toolkit/handle_owner.h"
#endif

namespace tk {

class TBitmap;

#if defined(_WIN32)
// A memory device context holding one bitmap object (or none) for its
// lifetime.
class MemoryBitmapDc {
 public:
  explicit MemoryBitmapDc(HBITMAP bitmap);
  ~MemoryBitmapDc();
  MemoryBitmapDc(const MemoryBitmapDc&) = delete;
  MemoryBitmapDc& operator=(const MemoryBitmapDc&) = delete;
  HDC Get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};
#endif

class TGraphic : public TObject {
 public:
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  bool Empty() const { return Width() <= 0 || Height() <= 0; }

  // Draws the whole picture scaled into dest.
  virtual void Draw(TCanvas& canvas, const TRect& dest) const = 0;

  // Raised after the picture's content changed.
  TNotifyEvent OnChange;

 protected:
  void Changed() { OnChange(this); }
};

// A decoded PNG, kept as a premultiplied 32-bit DIB section so that drawing
// blends it over whatever lies below by its alpha.
class TPngGraphic : public TGraphic {
 public:
  TPngGraphic() = default;
  ~TPngGraphic() override;

  // Raises (EPngError) on a damaged or unreadable file; the previous picture
  // stays then.
  void LoadFromBytes(std::span<const uint8_t> bytes);

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool HasAlpha() const { return hasAlpha_; }
  void Draw(TCanvas& canvas, const TRect& dest) const override;

 private:
#if defined(_WIN32)
  GdiObject<HBITMAP> dib_;
#else
  // Premultiplied B, G, R, A rows, top-down, as cairo's ARGB32 on a
  // little-endian machine.
  std::vector<uint8_t> pixels_;
#endif
  int width_ = 0;
  int height_ = 0;
  bool hasAlpha_ = false;
};

// What an image control shows: nothing, a bitmap or a PNG. Raises OnChange
// whenever it is given another picture; changes made inside its bitmap are
// announced by the bitmap's own OnChange, which the picture listens to until
// someone else takes it over.
class TPicture : public TObject {
 public:
  TPicture();
  ~TPicture() override;

  TGraphic* Graphic() const { return graphic_.get(); }
  bool Empty() const { return graphic_ == nullptr || graphic_->Empty(); }
  int Width() const { return graphic_ != nullptr ? graphic_->Width() : 0; }
  int Height() const { return graphic_ != nullptr ? graphic_->Height() : 0; }

  // The picture's bitmap; a picture that holds none is given an empty one.
  TBitmap& Bitmap();
  // Holds a copy of source from now on.
  void Assign(const TBitmap& source);
  // A PNG or BMP file, told apart by its signature.
  void LoadFromBytes(std::span<const uint8_t> bytes);
  // The graphic of a PNG or BMP file, held by no picture yet; made on any
  // thread.
  static std::unique_ptr<TGraphic> Decode(std::span<const uint8_t> bytes);
  // Holds graphic (or nothing) from now on.
  void SetGraphic(std::unique_ptr<TGraphic> graphic);
  void Clear();

  TNotifyEvent OnChange;

 private:
  void GraphicChanged(TObject* sender);

  std::unique_ptr<TGraphic> graphic_;
};

// True for the first bytes of a PNG file.
bool IsPngSignature(std::span<const uint8_t> bytes);

}  // namespace tk
