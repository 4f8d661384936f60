#include "toolkit/image.h"

#include "toolkit/bitmap.h"
#include "toolkit/exception.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"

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
  const TRect dest = stretch_ ? TRect{0, 0, ClientWidth(), ClientHeight()}
                              : TRect{0, 0, graphic->Width(), graphic->Height()};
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
  using Value = const LayoutValue&;
  static const PropertyTable<TImage> kProperties{
      {L"Picture",
       [](TImage& image, Value value, LayoutContext& context) {
         std::vector<uint8_t> bytes = context.Resource(value);
         try {
           image.picture_.LoadFromBytes(bytes);
         } catch (const Exception& error) {
           throw Exception(L"Picture " + value.AsString() + L" of " + image.Name() + L": " +
                           error.Message());
         }
       }},
      {L"Stretch",
       [](TImage& image, Value value, LayoutContext&) { image.SetStretch(value.AsBoolean()); }},
      {L"Transparent",
       [](TImage& image, Value value, LayoutContext&) { image.SetTransparent(value.AsBoolean()); }},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    TGraphicControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace tk
