#include "toolkit/image.h"

#include <memory>
#include <span>
#include <utility>

#include "toolkit/background_work.h"
#include "toolkit/bitmap.h"
#include "toolkit/exception.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"

namespace tk {

namespace {

// A picture file from this size on is decoded on a thread of its own while
// the form makes its windows; below it, starting the thread costs more than
// it saves.
constexpr size_t kDecodeBesideFrom = size_t{64} * 1024;

// A picture file decoded on a thread of its own.
class PictureDecode {
 public:
  // The bytes stay where they are until the decoding is waited for.
  explicit PictureDecode(std::span<const uint8_t> bytes)
      : bytes_(bytes), work_([this] { graphic_ = TPicture::Decode(bytes_); }) {}

  // Waits for the decoding; raises what it raised.
  std::unique_ptr<TGraphic> Take() {
    work_.Wait();
    return std::move(graphic_);
  }

 private:
  std::span<const uint8_t> bytes_;
  std::unique_ptr<TGraphic> graphic_;
  BackgroundWork work_;  // last: waited for before the rest goes
};

}  // namespace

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
         auto load = [&image, name = value.AsString()](auto&& graphic) {
           try {
             image.picture_.SetGraphic(graphic());
           } catch (const Exception& error) {
             throw Exception(L"Picture " + name + L" of " + image.Name() + L": " + error.Message());
           }
         };
         // The source outlives the build, and so every deferred finish.
         const std::span<const uint8_t> bytes = context.Resource(value);
         if (bytes.size() < kDecodeBesideFrom) {
           load([bytes] { return TPicture::Decode(bytes); });
           return;
         }
         auto decode = std::make_shared<PictureDecode>(bytes);
         context.Defer([load, decode] { load([&decode] { return decode->Take(); }); });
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
