// Window-less controls on GTK: drawn with their parent's cairo context,
// moved to the control's corner and clipped to it.
#include <cairo.h>

#include "toolkit/graphic_control.h"
#include "toolkit/win_control.h"

namespace tk {

namespace {

// The canvas on the parent's context, moved and clipped for one drawing.
class CanvasBinding {
 public:
  CanvasBinding(TCanvas& canvas, cairo_t* cr, const TControl& control) : canvas_(canvas), cr_(cr) {
    cairo_save(cr_);
    cairo_rectangle(cr_, control.Left(), control.Top(), control.Width(), control.Height());
    cairo_clip(cr_);
    cairo_translate(cr_, control.Left(), control.Top());
    canvas_.SetHandle(cr_);
  }
  ~CanvasBinding() {
    canvas_.SetHandle(nullptr);
    cairo_restore(cr_);
  }
  CanvasBinding(const CanvasBinding&) = delete;
  CanvasBinding& operator=(const CanvasBinding&) = delete;

 private:
  TCanvas& canvas_;
  cairo_t* cr_;
};

}  // namespace

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::PaintOn(NativeSurface parentDc) {
  CanvasBinding binding(*canvas_, parentDc, *this);
  Paint();
}

void TGraphicControl::WithParentCanvas(const std::function<void()>& draw) {
  if (Parent() == nullptr || !Parent()->HandleAllocated() || !Visible()) return;
  TWindowCanvas parentCanvas(*Parent());
  if (parentCanvas.Handle() == nullptr) return;
  CanvasBinding binding(*canvas_, parentCanvas.Handle(), *this);
  draw();
}

}  // namespace tk
