/*
 * Draws a window-less control through its parent's device context. PaintOn serves the parent's
 * paint cycle, and WithParentCanvas draws at once on a new device context of the parent's window.
 * Both save the context, clip it to the control's rectangle, move the origin to the control's
 * corner and bind the canvas for that one drawing only.
 */
#include "toolkit/graphic_control.h"

#include "toolkit/dc_owners.h"
#include "toolkit/win_control.h"

namespace tk {

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

namespace {

// Binds a canvas to a device context for one drawing.
class CanvasBinding {
 public:
  CanvasBinding(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
  ~CanvasBinding() { canvas_.SetHandle(nullptr); }
  CanvasBinding(const CanvasBinding&) = delete;
  CanvasBinding& operator=(const CanvasBinding&) = delete;

 private:
  TCanvas& canvas_;
};

}  // namespace

void TGraphicControl::PaintOn(NativeSurface parentDc) {
  SavedDc saved(parentDc);
  IntersectClipRect(parentDc, Left(), Top(), Left() + Width(), Top() + Height());
  // Offsets rather than sets, so a parent's paint that has already moved the origin keeps its
  // offset; the clip above is still in the parent's coordinates.
  OffsetViewportOrgEx(parentDc, Left(), Top(), nullptr);
  // Declared after saved, so the canvas is unbound before the device context's state is restored.
  CanvasBinding binding(*canvas_, parentDc);
  Paint();
}

void TGraphicControl::WithParentCanvas(const std::function<void()>& draw) {
  if (Parent() == nullptr || !Parent()->HandleAllocated() || !Visible()) return;
  TWindowCanvas parentCanvas(Parent()->Handle());
  HDC dc = parentCanvas.Handle();
  SavedDc saved(dc);
  IntersectClipRect(dc, Left(), Top(), Left() + Width(), Top() + Height());
  SetViewportOrgEx(dc, Left(), Top(), nullptr);
  CanvasBinding binding(*canvas_, dc);
  draw();
}

}  // namespace tk
