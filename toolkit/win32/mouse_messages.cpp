// Win32's mouse messages as the toolkit's pointer input.
#include "toolkit/graphic_control.h"
#include "toolkit/win_control.h"

#include <windowsx.h>

namespace tk {

namespace {

// Builds the shift state from the key flags the message carries. Alt is not among those flags, so
// it is read from the key state, where a negative value means the key is down.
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

// Double-clicks count as presses too.
bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
         msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

// Any message that is not a right or middle button message, moves and leaves included, reports
// mbLeft.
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

// The order matters: a double-click also passes IsButtonDown, so it is tested first. Anything
// unmatched becomes kMove.
PointerInput::Kind KindOf(UINT msg) {
  if (IsDoubleClickMessage(msg)) return PointerInput::kDoublePress;
  if (IsButtonDown(msg)) return PointerInput::kPress;
  if (IsButtonUp(msg)) return PointerInput::kRelease;
  if (msg == WM_MOUSELEAVE) return PointerInput::kLeave;
  return PointerInput::kMove;
}

}  // namespace

void TWinControl::CapturePointer() {
  SetCapture(handle_);
}

// Capture is released only while this window holds it, so another window's capture is left alone.
void TWinControl::ReleasePointer() {
  if (GetCapture() == handle_) ReleaseCapture();
}

// Leave tracking is requested once per entry. A WM_MOUSELEAVE ends the system's tracking, so the
// flag is cleared and the next message asks again. If TrackMouseEvent fails, the flag stays false
// and every later message retries.
void TWinControl::DispatchMouse(TMessage& message) {
  const UINT msg = message.Msg;
  if (msg == WM_MOUSELEAVE) {
    trackingLeave_ = false;
  } else if (!trackingLeave_) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
    trackingLeave_ = TrackMouseEvent(&tme) != FALSE;
  }
  PointerInput input;
  input.kind = KindOf(msg);
  input.button = ButtonOf(msg);
  input.shift = ShiftFromKeys(message.WParam);
  // GET_X_LPARAM and GET_Y_LPARAM keep the coordinates signed, so points left of or above the
  // window come out negative.
  input.x = GET_X_LPARAM(message.LParam);
  input.y = GET_Y_LPARAM(message.LParam);
  // Only the three mouse buttons count as held; Shift and Ctrl do not.
  input.anyHeld = (message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
  RoutePointer(input);
}

}  // namespace tk
