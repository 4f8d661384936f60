#pragma once
// A control without a window of its own: it draws on its parent's surface,
// which routes the pointer to it.

#include <functional>
#include <memory>
#include <utility>

#include "toolkit/control.h"
#include "toolkit/graphics.h"

namespace tk {

// A window-less control drawing on its parent; its canvas is bound to the
// parent's device context, moved to the control's corner and clipped to it.
class TGraphicControl : public TControl {
 public:
  explicit TGraphicControl(TComponent* owner);
  ~TGraphicControl() override;

  // Valid inside Paint; outside it, BeginDraw gives a canvas on the screen.
  TCanvas& Canvas() { return *canvas_; }

  // Paints the control through the parent's device context: used by the
  // parent's paint cycle.
  void PaintOn(NativeSurface parentDc);
  // Draws right now, outside the paint cycle (the pointer routines do).
  template <typename F>
  void DrawNow(F&& draw);

 protected:
  virtual void Paint() {}

 private:
  void WithParentCanvas(const std::function<void()>& draw);
  std::unique_ptr<TCanvas> canvas_;
};

template <typename F>
void TGraphicControl::DrawNow(F&& draw) {
  WithParentCanvas(std::function<void()>(std::forward<F>(draw)));
}

}  // namespace tk
