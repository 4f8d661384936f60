#pragma once
// The image control: a window-less control showing a picture, a bitmap or a
// PNG, at its own size or stretched to the control.

#include "toolkit/graphic_control.h"
#include "toolkit/picture.h"

namespace tk {

class TImage : public TGraphicControl {
 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }

  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  // A bitmap leaves out its transparent colour; a PNG always blends by its
  // alpha.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // Picture = 'RESOURCE' (PNG or BMP bytes), Stretch, Transparent.
  void SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                         LayoutContext& context) override;

 protected:
  void Paint() override;

 private:
  void PictureChanged(TObject* sender);

  TPicture picture_;
  bool stretch_ = false;
  bool transparent_ = false;
};

}  // namespace tk
