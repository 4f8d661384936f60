/*
 * Keeps the graphic behind a picture and raises the picture's OnChange both when another graphic
 * is installed and, through GraphicChanged, when the held graphic reports a change of its own.
 * Decode tells PNG from BMP by the leading bytes. LoadFromBytes installs the result only after
 * decoding succeeded, so a failed load leaves the old picture in place.
 */
#include "toolkit/picture.h"

#include <algorithm>
#include <array>

#include "toolkit/bitmap.h"
#include "toolkit/exception.h"

namespace tk {

namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool IsPngSignature(std::span<const uint8_t> bytes) {
  return bytes.size() >= kPngSignature.size() &&
         std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin());
}

// ---------------------------------------------------------------- TPicture

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
  // The binding is made before the move, while graphic still names the object, so the graphic's
  // own changes reach this picture. OnChange fires even for a null graphic, as from Clear.
  if (graphic != nullptr) graphic->OnChange = TNotifyEvent::Bind<&TPicture::GraphicChanged>(this);
  graphic_ = std::move(graphic);
  OnChange(this);
}

void TPicture::GraphicChanged(TObject* /*sender*/) {
  OnChange(this);
}

// A PNG held at the time is dropped for a new empty bitmap, not converted.
TBitmap& TPicture::Bitmap() {
  auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get());
  if (bitmap == nullptr) {
    auto created = std::make_unique<TBitmap>();
    bitmap = created.get();
    SetGraphic(std::move(created));
  }
  return *bitmap;
}

void TPicture::Assign(const TBitmap& source) {
  if (auto* bitmap = dynamic_cast<TBitmap*>(graphic_.get())) {
    bitmap->Assign(source);  // announced by the bitmap's own notification
    return;
  }
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(source);
  SetGraphic(std::move(copy));
}

void TPicture::LoadFromBytes(std::span<const uint8_t> bytes) {
  SetGraphic(Decode(bytes));
}

std::unique_ptr<TGraphic> TPicture::Decode(std::span<const uint8_t> bytes) {
  if (IsPngSignature(bytes)) {
    auto png = std::make_unique<TPngGraphic>();
    png->LoadFromBytes(bytes);
    return png;
  }
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromBmpBytes(bytes);
    return bitmap;
  }
  throw Exception(L"Picture data is neither a PNG nor a BMP file");
}

void TPicture::Clear() {
  SetGraphic(nullptr);
}

}  // namespace tk
