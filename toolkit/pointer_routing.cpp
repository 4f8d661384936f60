// The pointer over a window goes to the graphic control under it, which has
// no window of its own to receive it.
#include <algorithm>

#include "toolkit/graphic_control.h"
#include "toolkit/win_control.h"

namespace tk {

TControl* TWinControl::GraphicControlAt(int x, int y) const {
  // Later controls lie on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = *it;
    if (dynamic_cast<TGraphicControl*>(control) == nullptr) continue;
    if (!control->Visible() || !control->Enabled()) continue;
    const TRect r = control->BoundsRect();
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return control;
  }
  return nullptr;
}

void TWinControl::SetPointerControl(TControl* control) {
  if (control == pointerControl_) return;
  TControl* previous = pointerControl_;
  pointerControl_ = control;
  if (previous != nullptr) previous->MouseLeave();
  if (control != nullptr) control->MouseEnter();
}

void TWinControl::RoutePointer(const PointerInput& input) {
  if (input.kind == PointerInput::kLeave) {
    if (captureControl_ == nullptr) SetPointerControl(nullptr);
    return;
  }
  const bool press = input.kind == PointerInput::kPress || input.kind == PointerInput::kDoublePress;
  const bool doublePress = input.kind == PointerInput::kDoublePress;
  // The double-click event is the left button's alone; a right or middle
  // double click is a press with ssDouble and nothing more.
  const bool raisesDblClick = doublePress && input.button == mbLeft;
  TShiftState shift = input.shift;
  if (doublePress) shift |= ssDouble;
  TControl* target =
      captureControl_ != nullptr ? captureControl_ : GraphicControlAt(input.x, input.y);
  if (captureControl_ == nullptr) SetPointerControl(target);
  if (target == nullptr) {
    // The pointer is on this window's own surface.
    if (press) {
      if (raisesDblClick) DblClick();
      MouseDown(input.button, shift, input.x, input.y);
    } else if (input.kind == PointerInput::kRelease) {
      MouseUp(input.button, shift, input.x, input.y);
    }
    return;
  }
  const int cx = input.x - target->Left();
  const int cy = input.y - target->Top();
  if (press) {
    // Keep the mouse while a button is held, so that the release reaches the
    // same control, with coordinates outside it if that is where it happens.
    captureControl_ = target;
    CapturePointer();
    // A click is a left press and release on the same control; the second
    // press of a double click starts none.
    if (input.kind == PointerInput::kPress && input.button == mbLeft) clickControl_ = target;
    target->MouseDown(input.button, shift, cx, cy);
    if (raisesDblClick) target->DblClick();
  } else if (input.kind == PointerInput::kRelease) {
    if (!input.anyHeld) {
      captureControl_ = nullptr;
      ReleasePointer();
    }
    const bool leftRelease = input.button == mbLeft;
    const bool clicks = leftRelease && clickControl_ == target && cx >= 0 && cy >= 0 &&
                        cx < target->Width() && cy < target->Height();
    if (leftRelease) clickControl_ = nullptr;
    target->MouseUp(input.button, shift, cx, cy);
    // The release handler may have freed the control: it is no child then.
    if (clicks && std::find(controls_.begin(), controls_.end(), target) != controls_.end() &&
        target->ClicksOnRelease()) {
      target->Click();
    }
    if (!input.anyHeld) SetPointerControl(GraphicControlAt(input.x, input.y));
  }
}

}  // namespace tk
