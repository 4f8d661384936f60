#pragma once
// Unit XMultiImageBtn: a picture button on the image control. The picture of
// the current state is the image's picture; it is drawn through an
// off-screen bitmap on which its transparent colour becomes the button face.

#include <memory>
#include <string>

#include "controls/skin_rules.h"
#include "toolkit/bitmap.h"
#include "toolkit/image.h"
#include "toolkit/vocabulary.h"

namespace controls {

class XMultiImageBtn : public tk::TImage {
 public:
  explicit XMultiImageBtn(tk::TComponent* owner);
  ~XMultiImageBtn() override;

  tk::TBitmap* SkinNormal() const { return skinNormal_.get(); }
  tk::TBitmap* SkinOver() const { return skinOver_.get(); }
  tk::TBitmap* SkinDown2() const { return skinDown2_.get(); }
  // Each copies value into the button's own bitmap and makes that picture
  // the current one; null changes nothing.
  void SetNormalPic(const tk::TBitmap* value);
  void SetOverPic(const tk::TBitmap* value);
  void SetDownPic(const tk::TBitmap* value);

  void drawBMP(const tk::TBitmap& bitmap);
  void GlyphChanged(tk::TObject* sender);
  void OnMouseOverHandle(tk::TObject* sender);
  void OnMouseOutHandle(tk::TObject* sender);
  void OnMouseDownHandle(tk::TObject* sender, tk::TMouseButton button, tk::TShiftState shift, int x,
                         int y);
  void OnMouseUpHandle(tk::TObject* sender, tk::TMouseButton button, tk::TShiftState shift, int x,
                       int y);
  tk::TRect CalcGlyphLayout() const;

  // SkinNormal, SkinOver, SkinDown2 = 'RESOURCE' (BMP files), besides the
  // image control's own properties.
  void SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                         tk::LayoutContext& context) override;

 protected:
  void Paint() override;

 private:
  tk::TBitmap* Skin(controls::TSkinPicture picture) const;
  void MakeCurrent(controls::TSkinPicture picture);
  // Carries out one row of the button's event table.
  void Apply(controls::TSkinEvent event);

  std::unique_ptr<tk::TBitmap> skinNormal_;
  std::unique_ptr<tk::TBitmap> skinOver_;
  std::unique_ptr<tk::TBitmap> skinDown2_;
};

}  // namespace controls
