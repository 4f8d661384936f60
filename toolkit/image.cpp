#include "toolkit/image.h"

#include "toolkit/bitmap.h"
#include "toolkit/exception.h"
#include "toolkit/layout.h"

namespace tk {

TImage::TImage(TComponent* owner) : TGraphicControl(owner) {
  SetBounds(0, 0, 105, 105);
  picture_.OnChange = TNotifyEvent::Bind<&TImage::PictureChanged>(this);
}

TImage::~TImage() = default;

void TImage::SetStretch(bool stretch) {
  if (stretch_ == stretch) return;
  stretch_ = stretch;
  Invalidate();
}

void TImage::SetTransparent(bool transparent) {
  if (transparent_ == transparent) return;
  transparent_ = transparent;
  Invalidate();
}

void TImage::PictureChanged(TObject* /*sender*/) {
  Invalidate();
}

void TImage::Paint() {
  const TGraphic* graphic = picture_.Graphic();
  if (graphic == nullptr || graphic->Empty()) return;
  RECT dest = stretch_ ? RECT{0, 0, ClientWidth(), ClientHeight()}
                       : RECT{0, 0, graphic->Width(), graphic->Height()};
  const auto* bitmap = dynamic_cast<const TBitmap*>(graphic);
  if (bitmap != nullptr && transparent_) {
    bitmap->DrawTransparent(Canvas(), dest);
  } else if (bitmap != nullptr && !stretch_) {
    bitmap->Draw(Canvas(), 0, 0);
  } else {
    graphic->Draw(Canvas(), dest);
  }
}

void TImage::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                               LayoutContext& context) {
  if (name == L"Picture") {
    std::vector<uint8_t> bytes = context.Resource(value);
    try {
      picture_.LoadFromBytes(bytes);
    } catch (const Exception& error) {
      throw Exception(L"Picture " + value.AsString() + L" of " + Name() + L": " + error.Message());
    }
  } else if (name == L"Stretch") {
    SetStretch(value.AsBoolean());
  } else if (name == L"Transparent") {
    SetTransparent(value.AsBoolean());
  } else {
    TGraphicControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace tk
