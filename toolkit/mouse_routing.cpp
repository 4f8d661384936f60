// The pointer over a window goes to the graphic control under it, which has
// no window of its own to receive it.
#include "toolkit/graphic_control.h"
#include "toolkit/win_control.h"

#include <windowsx.h>

#include <algorithm>

namespace tk {

namespace {

TShiftState ShiftFromKeys(WPARAM keys) {
  TShiftState shift = 0;
  if ((keys & MK_SHIFT) != 0) shift |= ssShift;
  if ((keys & MK_CONTROL) != 0) shift |= ssCtrl;
  if ((keys & MK_LBUTTON) != 0) shift |= ssLeft;
  if ((keys & MK_RBUTTON) != 0) shift |= ssRight;
  if ((keys & MK_MBUTTON) != 0) shift |= ssMiddle;
  if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
  return shift;
}

bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
         msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

TMouseButton ButtonOf(UINT msg) {
  switch (msg) {
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      return mbRight;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
      return mbMiddle;
    default:
      return mbLeft;
  }
}

bool IsDoubleClickMessage(UINT msg) {
  return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

// The double-click event is the left button's alone; a right or middle double
// click is a press with ssDouble and nothing more.
bool RaisesDblClick(UINT msg) {
  return msg == WM_LBUTTONDBLCLK;
}

}  // namespace

TControl* TWinControl::GraphicControlAt(int x, int y) const {
  // Later controls lie on top.
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* control = *it;
    if (dynamic_cast<TGraphicControl*>(control) == nullptr) continue;
    if (!control->Visible() || !control->Enabled()) continue;
    POINT p{x, y};
    RECT r = control->BoundsRect();
    if (PtInRect(&r, p) != FALSE) return control;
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

void TWinControl::DispatchMouse(TMessage& message) {
  int x = GET_X_LPARAM(message.LParam);
  int y = GET_Y_LPARAM(message.LParam);
  UINT msg = message.Msg;
  if (msg == WM_MOUSELEAVE) {
    trackingLeave_ = false;
    if (captureControl_ == nullptr) SetPointerControl(nullptr);
    return;
  }
  if (!trackingLeave_) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
    trackingLeave_ = TrackMouseEvent(&tme) != FALSE;
  }
  TControl* target = captureControl_ != nullptr ? captureControl_ : GraphicControlAt(x, y);
  if (captureControl_ == nullptr) SetPointerControl(target);
  TShiftState shift = ShiftFromKeys(message.WParam);
  if (target == nullptr) {
    // The pointer is on this window's own surface.
    if (IsButtonDown(msg)) {
      if (IsDoubleClickMessage(msg)) shift |= ssDouble;
      if (RaisesDblClick(msg)) DblClick();
      MouseDown(ButtonOf(msg), shift, x, y);
    } else if (IsButtonUp(msg)) {
      MouseUp(ButtonOf(msg), shift, x, y);
    }
    return;
  }
  int cx = x - target->Left();
  int cy = y - target->Top();
  if (IsButtonDown(msg)) {
    // Keep the mouse while a button is held, so that the release reaches the
    // same control, with coordinates outside it if that is where it happens.
    captureControl_ = target;
    SetCapture(handle_);
    // A click is a left press and release on the same control; the second
    // press of a double click starts none.
    if (msg == WM_LBUTTONDOWN) clickControl_ = target;
    if (IsDoubleClickMessage(msg)) shift |= ssDouble;
    target->MouseDown(ButtonOf(msg), shift, cx, cy);
    if (RaisesDblClick(msg)) target->DblClick();
  } else if (IsButtonUp(msg)) {
    bool anyHeld = (message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    if (!anyHeld) {
      captureControl_ = nullptr;
      if (GetCapture() == handle_) ReleaseCapture();
    }
    bool clicks = msg == WM_LBUTTONUP && clickControl_ == target && cx >= 0 && cy >= 0 &&
                  cx < target->Width() && cy < target->Height();
    if (msg == WM_LBUTTONUP) clickControl_ = nullptr;
    target->MouseUp(ButtonOf(msg), shift, cx, cy);
    // The release handler may have freed the control: it is no child then.
    if (clicks && std::find(controls_.begin(), controls_.end(), target) != controls_.end() &&
        target->ClicksOnRelease()) {
      target->Click();
    }
    if (!anyHeld) SetPointerControl(GraphicControlAt(x, y));
  }
}

}  // namespace tk
