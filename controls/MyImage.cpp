/*
 * Implements a picture button drawn from three owned bitmaps, one each for the normal, hover and
 * pressed looks. The mouse events bound in the constructor ask the shared three-state rule table
 * which picture to show, and draw it at once onto the canvas. Paint draws the picture the table
 * names for painting. On release, the table and ThreeStateReleaseClicks decide whether onClick_
 * fires, using the normal bitmap's size. Layout files set the skins and the click handler through
 * a property table, and names the table does not know are passed to the base control.
 */
#include "controls/MyImage.h"

#include "controls/skin_resource.h"
#include "controls/skin_rules.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"

namespace controls {

using controls::sbLeft;
using controls::sbMiddle;
using controls::sbRight;
using controls::seEnter;
using controls::seLeave;
using controls::sePaint;
using controls::sePress;
using controls::seRelease;
using controls::spDown;
using controls::spNone;
using controls::spNormal;
using controls::spOver;
using controls::TSkinButton;
using controls::TSkinPicture;

namespace {

// Any value outside the three handled buttons falls back to sbLeft.
TSkinButton SkinButtonOf(tk::TMouseButton button) {
  switch (button) {
    case tk::mbLeft:
      return sbLeft;
    case tk::mbRight:
      return sbRight;
    case tk::mbMiddle:
      return sbMiddle;
  }
  return sbLeft;
}

}  // namespace

TGraphicControl1::TGraphicControl1(tk::TComponent* owner)
    : tk::TGraphicControl(owner),
      skinNormal_(std::make_unique<tk::TBitmap>()),
      skinOver_(std::make_unique<tk::TBitmap>()),
      skinDown_(std::make_unique<tk::TBitmap>()) {
  // A bitmap's change repaints the control only when ThreeStateWriteRepaints allows it for that
  // picture. For the others, a change shows only at the next paint or mouse event.
  const auto glyphChanged = tk::TNotifyEvent::Bind<&TGraphicControl1::GlyphChanged>(this);
  if (controls::ThreeStateWriteRepaints(spNormal)) skinNormal_->OnChange = glyphChanged;
  if (controls::ThreeStateWriteRepaints(spOver)) skinOver_->OnChange = glyphChanged;
  if (controls::ThreeStateWriteRepaints(spDown)) skinDown_->OnChange = glyphChanged;
  // The skin behaviour sits in the published mouse events, so a handler that
  // a user assigns to one of them takes that event over.
  OnMouseEnter = tk::TNotifyEvent::Bind<&TGraphicControl1::Button1MouseEnter>(this);
  OnMouseDown = tk::TMouseEvent::Bind<&TGraphicControl1::Button1MouseDown>(this);
  OnMouseUp = tk::TMouseEvent::Bind<&TGraphicControl1::Button1MouseUp>(this);
  OnMouseLeave = tk::TNotifyEvent::Bind<&TGraphicControl1::Button1MouseLeave>(this);
  SetBounds(0, 0, 50, 50);
}

TGraphicControl1::~TGraphicControl1() {
  skinNormal_.reset();
  skinOver_.reset();
  skinDown_.reset();
}

// A null value leaves the skin as it is. Assign copies the pixels into the button's own bitmap, so
// the caller keeps ownership, and the temporary bitmap loaded in SetLayoutProperty can be freed
// right after.
void TGraphicControl1::CopySkin(std::unique_ptr<tk::TBitmap>& skin, const tk::TBitmap* value) {
  if (value == nullptr) return;
  if (!skin) skin = std::make_unique<tk::TBitmap>();
  skin->Assign(*value);
}

void TGraphicControl1::SetSkinNormal(const tk::TBitmap* value) {
  CopySkin(skinNormal_, value);
}
void TGraphicControl1::SetSkinOver(const tk::TBitmap* value) {
  CopySkin(skinOver_, value);
}
void TGraphicControl1::SetSkinDown(const tk::TBitmap* value) {
  CopySkin(skinDown_, value);
}

// An equal handler is not assigned again.
void TGraphicControl1::SetOnClick(const tk::TNotifyEvent& handler) {
  if (handler == onClick_) return;
  onClick_ = handler;
}

// The rule table picks the picture for painting. spNone gives a null skin, so nothing is drawn.
void TGraphicControl1::Paint() {
  if (const tk::TBitmap* skin = Skin(controls::ThreeStateAction(sePaint, sbLeft).draw))
    drawBmp(*skin);
}

// The bitmap is drawn at the top-left at its own size, without scaling and without filling the
// background first.
void TGraphicControl1::drawBmp(const tk::TBitmap& bitmap) {
  bitmap.Draw(Canvas(), 0, 0);
}

void TGraphicControl1::GlyphChanged(tk::TObject* /*sender*/) {
  Invalidate();
}

const tk::TBitmap* TGraphicControl1::Skin(TSkinPicture picture) const {
  switch (picture) {
    case spNormal:
      return skinNormal_.get();
    case spOver:
      return skinOver_.get();
    case spDown:
      return skinDown_.get();
    case spNone:
      break;
  }
  return nullptr;
}

// The pointer routines draw at once, outside the paint cycle.
void TGraphicControl1::DrawSkinNow(TSkinPicture picture) {
  const tk::TBitmap* skin = Skin(picture);
  if (skin == nullptr) return;
  // The lambda captures the bitmap pointer, which stays valid because the skins are owned by the
  // control and replaced only through Assign.
  DrawNow([this, skin] { drawBmp(*skin); });
}

void TGraphicControl1::Button1MouseEnter(tk::TObject* /*sender*/) {
  DrawSkinNow(controls::ThreeStateAction(seEnter, sbLeft).draw);
}

void TGraphicControl1::Button1MouseLeave(tk::TObject* /*sender*/) {
  DrawSkinNow(controls::ThreeStateAction(seLeave, sbLeft).draw);
}

void TGraphicControl1::Button1MouseDown(tk::TObject* /*sender*/, tk::TMouseButton button,
                                        tk::TShiftState /*shift*/, int /*x*/, int /*y*/) {
  DrawSkinNow(controls::ThreeStateAction(sePress, SkinButtonOf(button)).draw);
}

// The release picture is drawn before the click test. The test receives the pointer position and
// the normal skin's width and height, not the control's size, together with whether a handler is
// set. onClick_ runs only when both the table's clickTest and that test agree.
void TGraphicControl1::Button1MouseUp(tk::TObject* /*sender*/, tk::TMouseButton button,
                                      tk::TShiftState /*shift*/, int x, int y) {
  controls::TThreeStateAction action = controls::ThreeStateAction(seRelease, SkinButtonOf(button));
  DrawSkinNow(action.draw);
  if (action.clickTest &&
      controls::ThreeStateReleaseClicks(SkinButtonOf(button), static_cast<bool>(onClick_), x, y,
                                        skinNormal_->Width(), skinNormal_->Height())) {
    onClick_(this);
  }
}

void TGraphicControl1::CalcGlyphLayout(tk::TRect& rect) const {
  // rect is replaced entirely. Its value comes only from the normal skin's size and the client
  // size.
  rect = controls::ThreeStateGlyphLayout(skinNormal_->Width(), skinNormal_->Height(), ClientWidth(),
                                         ClientHeight());
}

void TGraphicControl1::SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                                         tk::LayoutContext& context) {
  using Value = const tk::LayoutValue&;
  // The static table is built once, on the first call. Each loader result is a temporary owner
  // whose bitmap the setter copies before the temporary is freed.
  static const tk::PropertyTable<TGraphicControl1> kProperties{
      {L"SkinNormal",
       [](TGraphicControl1& button, Value value, tk::LayoutContext& context) {
         button.SetSkinNormal(controls::LoadSkinBitmap(button, value, context).get());
       }},
      {L"SkinOver",
       [](TGraphicControl1& button, Value value, tk::LayoutContext& context) {
         button.SetSkinOver(controls::LoadSkinBitmap(button, value, context).get());
       }},
      {L"SkinDown",
       [](TGraphicControl1& button, Value value, tk::LayoutContext& context) {
         button.SetSkinDown(controls::LoadSkinBitmap(button, value, context).get());
       }},
      {L"OnClick",
       [](TGraphicControl1& button, Value value, tk::LayoutContext& context) {
         button.SetOnClick(context.Handler<tk::TNotifyEvent>(value));
       }},
  };
  // Names missing from the table, and any table entry that does not apply, go to the base
  // control's properties.
  if (!kProperties.Apply(*this, name, value, context)) {
    tk::TGraphicControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace controls
