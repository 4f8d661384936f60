/*
 * Implements a picture button on top of the image control. Three owned bitmaps hold the normal,
 * hover and pressed pictures, and MakeCurrent copies one of them into the image's picture, which
 * Paint later draws. Every mouse event goes through Apply, which looks up the event's action,
 * switches the current picture, may draw at once, and may write a debug line. Drawing fills the
 * client area with the button face colour, then copies the picture through an off-screen bitmap in
 * which pixels of the picture's transparent colour become the face colour.
 */
#include "controls/XMultiImageBtn.h"

#include "controls/skin_resource.h"
#include "toolkit/debug_output.h"
#include "toolkit/graphics.h"
#include "toolkit/layout_binder.h"
#include "toolkit/pixels.h"
#include "toolkit/property_table.h"

namespace controls {

using controls::seEnter;
using controls::seLeave;
using controls::sePress;
using controls::seRelease;
using controls::spDown;
using controls::spNone;
using controls::spNormal;
using controls::spOver;
using controls::TSkinEvent;
using controls::TSkinPicture;

namespace {

// A missing skin is created before the copy, so the skin is never null afterwards.
void CopyInto(std::unique_ptr<tk::TBitmap>& skin, const tk::TBitmap& value) {
  if (!skin) skin = std::make_unique<tk::TBitmap>();
  skin->Assign(value);
}

}  // namespace

XMultiImageBtn::XMultiImageBtn(tk::TComponent* owner)
    : tk::TImage(owner),
      skinNormal_(std::make_unique<tk::TBitmap>()),
      skinOver_(std::make_unique<tk::TBitmap>()),
      skinDown2_(std::make_unique<tk::TBitmap>()) {
  // The skin behaviour sits in the published mouse events, so a handler that
  // a user assigns to one of them takes that event over.
  OnMouseEnter = tk::TNotifyEvent::Bind<&XMultiImageBtn::OnMouseOverHandle>(this);
  OnMouseLeave = tk::TNotifyEvent::Bind<&XMultiImageBtn::OnMouseOutHandle>(this);
  OnMouseDown = tk::TMouseEvent::Bind<&XMultiImageBtn::OnMouseDownHandle>(this);
  OnMouseUp = tk::TMouseEvent::Bind<&XMultiImageBtn::OnMouseUpHandle>(this);
  Picture().Bitmap().OnChange = tk::TNotifyEvent::Bind<&XMultiImageBtn::GlyphChanged>(this);
}

XMultiImageBtn::~XMultiImageBtn() {
  skinNormal_.reset();
  skinOver_.reset();
  skinDown2_.reset();
}

// Each setter also makes its picture current. After a layout whose last skin property is
// SkinDown2, the pressed picture therefore shows until the first mouse event.
void XMultiImageBtn::SetNormalPic(const tk::TBitmap* value) {
  if (value == nullptr) return;
  CopyInto(skinNormal_, *value);
  MakeCurrent(spNormal);
}

void XMultiImageBtn::SetOverPic(const tk::TBitmap* value) {
  if (value == nullptr) return;
  CopyInto(skinOver_, *value);
  MakeCurrent(spOver);
}

void XMultiImageBtn::SetDownPic(const tk::TBitmap* value) {
  if (value == nullptr) return;
  CopyInto(skinDown2_, *value);
  MakeCurrent(spDown);
}

tk::TBitmap* XMultiImageBtn::Skin(TSkinPicture picture) const {
  switch (picture) {
    case spNormal:
      return skinNormal_.get();
    case spOver:
      return skinOver_.get();
    case spDown:
      return skinDown2_.get();
    case spNone:
      break;
  }
  return nullptr;
}

// The image's picture holds a copy, never the skin itself.
void XMultiImageBtn::MakeCurrent(TSkinPicture picture) {
  // spNone gives a null skin and leaves the current picture unchanged.
  if (const tk::TBitmap* skin = Skin(picture)) Picture().Assign(*skin);
}

void XMultiImageBtn::Apply(TSkinEvent event) {
  controls::TMultiImageAction action = controls::MultiImageAction(event);
  MakeCurrent(action.makeCurrent);
  if (action.draw) {
    // Enter and leave draw the new skin directly. The other events repaint through Paint, which
    // draws whatever picture is now current.
    if (event == seEnter || event == seLeave) {
      const tk::TBitmap* skin = Skin(action.makeCurrent);
      DrawNow([this, skin] { drawBMP(*skin); });
    } else {
      DrawNow([this] { Paint(); });
    }
  }
  // The text written is the same fixed one for whichever event asks for it.
  if (action.debugText) tk::DebugOutput(controls::kMultiImageEnterText);
}

void XMultiImageBtn::OnMouseOverHandle(tk::TObject* /*sender*/) {
  Apply(seEnter);
}
void XMultiImageBtn::OnMouseOutHandle(tk::TObject* /*sender*/) {
  Apply(seLeave);
}

void XMultiImageBtn::OnMouseDownHandle(tk::TObject* /*sender*/, tk::TMouseButton /*button*/,
                                       tk::TShiftState /*shift*/, int /*x*/, int /*y*/) {
  Apply(sePress);
}

void XMultiImageBtn::OnMouseUpHandle(tk::TObject* /*sender*/, tk::TMouseButton /*button*/,
                                     tk::TShiftState /*shift*/, int /*x*/, int /*y*/) {
  Apply(seRelease);
}

void XMultiImageBtn::GlyphChanged(tk::TObject* /*sender*/) {
  Invalidate();
}

// When the current graphic is not a bitmap, or there is none, an empty bitmap is drawn, which
// leaves only the face colour.
void XMultiImageBtn::Paint() {
  if (const auto* current = dynamic_cast<const tk::TBitmap*>(Picture().Graphic())) {
    drawBMP(*current);
  } else {
    drawBMP(tk::TBitmap());
  }
}

void XMultiImageBtn::drawBMP(const tk::TBitmap& bitmap) {
  const int width = ClientWidth();
  const int height = ClientHeight();
  const tk::TRect client{0, 0, width, height};
  // The real canvas is filled first, so a zero or negative client size still leaves the face
  // colour before the early return.
  Canvas().SetBrushColor(tk::clBtnFace);
  Canvas().FillRect(client);
  if (width <= 0 || height <= 0) return;

  tk::TBitmap offscreen;
  // The off-screen bitmap matches the client size and starts filled with the face colour, so any
  // area the picture does not cover stays face-coloured.
  offscreen.SetSize(width, height);
  {
    tk::TBitmapCanvas canvas(offscreen);
    canvas.SetBrushColor(tk::clBtnFace);
    canvas.FillRect(client);
  }
  if (!bitmap.Empty()) {
    // The transparent colour's pixels take the off-screen brush: the face.
    tk::CopyBgr24ReplacingKey(bitmap.Rows(), offscreen.MutableRows(),
                              tk::ColorToRGB(bitmap.TransparentColor()),
                              tk::ColorToRGB(tk::clBtnFace));
  }
  // The finished off-screen bitmap is drawn in a single call, at the top-left.
  offscreen.Draw(Canvas(), 0, 0);
}

tk::TRect XMultiImageBtn::CalcGlyphLayout() const {
  // The layout does not depend on the skins or on the client size.
  return controls::MultiImageGlyphLayout();
}

void XMultiImageBtn::SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                                       tk::LayoutContext& context) {
  using Value = const tk::LayoutValue&;
  static const tk::PropertyTable<XMultiImageBtn> kProperties{
      {L"SkinNormal",
       [](XMultiImageBtn& button, Value value, tk::LayoutContext& context) {
         button.SetNormalPic(controls::LoadSkinBitmap(button, value, context).get());
       }},
      {L"SkinOver",
       [](XMultiImageBtn& button, Value value, tk::LayoutContext& context) {
         button.SetOverPic(controls::LoadSkinBitmap(button, value, context).get());
       }},
      {L"SkinDown2",
       [](XMultiImageBtn& button, Value value, tk::LayoutContext& context) {
         button.SetDownPic(controls::LoadSkinBitmap(button, value, context).get());
       }},
  };
  // Names other than the three skins go to the image control's own properties.
  if (!kProperties.Apply(*this, name, value, context)) {
    tk::TImage::SetLayoutProperty(name, value, context);
  }
}

}  // namespace controls
