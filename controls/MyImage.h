#pragma once
// Unit MyImage: the three-state picture button of both windows. It draws
// straight onto its parent and keeps no hover or press state: what shows is
// the picture drawn last.

#include <memory>
#include <string>

#include "controls/skin_rules.h"
#include "toolkit/bitmap.h"
#include "toolkit/event.h"
#include "toolkit/graphic_control.h"
#include "toolkit/vocabulary.h"

namespace controls {

class TGraphicControl1 : public tk::TGraphicControl {
 public:
  explicit TGraphicControl1(tk::TComponent* owner);
  ~TGraphicControl1() override;

  tk::TBitmap* SkinNormal() const { return skinNormal_.get(); }
  tk::TBitmap* SkinOver() const { return skinOver_.get(); }
  tk::TBitmap* SkinDown() const { return skinDown_.get(); }
  // Each copies value into the button's own bitmap; null changes nothing.
  void SetSkinNormal(const tk::TBitmap* value);
  void SetSkinOver(const tk::TBitmap* value);
  void SetSkinDown(const tk::TBitmap* value);

  // The button's own click event; the base control's one stays unused.
  const tk::TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(const tk::TNotifyEvent& handler);

  void drawBmp(const tk::TBitmap& bitmap);
  void GlyphChanged(tk::TObject* sender);
  void Button1MouseEnter(tk::TObject* sender);
  void Button1MouseLeave(tk::TObject* sender);
  void Button1MouseDown(tk::TObject* sender, tk::TMouseButton button, tk::TShiftState shift, int x,
                        int y);
  void Button1MouseUp(tk::TObject* sender, tk::TMouseButton button, tk::TShiftState shift, int x,
                      int y);
  void CalcGlyphLayout(tk::TRect& rect) const;

  // SkinNormal, SkinOver, SkinDown = 'RESOURCE' (BMP files); OnClick = Handler.
  void SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                         tk::LayoutContext& context) override;
  // The click test is the button's own.
  bool ClicksOnRelease() const override { return false; }

 protected:
  void Paint() override;

 private:
  static void CopySkin(std::unique_ptr<tk::TBitmap>& skin, const tk::TBitmap* value);
  const tk::TBitmap* Skin(controls::TSkinPicture picture) const;
  void DrawSkinNow(controls::TSkinPicture picture);

  std::unique_ptr<tk::TBitmap> skinNormal_;
  std::unique_ptr<tk::TBitmap> skinOver_;
  std::unique_ptr<tk::TBitmap> skinDown_;
  tk::TNotifyEvent onClick_;
};

}  // namespace controls
