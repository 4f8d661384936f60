/*
 * Windowed controls on Win32 are painted, sized and sent messages here, and windowless controls
 * reach their parent's window from here too. Messages arrive in WndProc, which handles painting,
 * resizing, mouse input, command reflection, focus and child colouring itself. Everything else
 * goes to DefaultHandler, which passes it to the system class's procedure for a subclassed
 * control, else to DefWindowProcW. Property setters store the value through TControl first and
 * push it to the window only when one exists; a window made later picks the values up at creation.
 * Graphic children have no window, so they are painted and invalidated through their parent's
 * window.
 */
#include "toolkit/win_control.h"

#include <commctrl.h>

#include "toolkit/dc_owners.h"
#include "toolkit/exception.h"
#include "toolkit/graphic_control.h"

namespace tk {

TPoint TControl::ClientToScreen(TPoint point) const {
  // Offsets add up along the parent chain: a point (5,5) in a control at left 10, top 20 becomes
  // (15,25) in the parent's client area, and so on up to a control with no parent.
  if (parent_ != nullptr) return parent_->ClientToScreen(TPoint{point.x + left_, point.y + top_});
  // A top-level window: the system knows where its client area lies.
  const auto* window = dynamic_cast<const TWinControl*>(this);
  if (window != nullptr && window->HandleAllocated()) {
    POINT screen{point.x, point.y};
    ::ClientToScreen(window->ExistingHandle(), &screen);
    return {screen.x, screen.y};
  }
  // With no window yet, the point stays relative to the top-level control itself.
  return point;
}

void TControl::Invalidate() {
  // A control without a window is invalidated as its bounds rectangle inside the parent's window;
  // with no parent window nothing happens.
  if (parent_ != nullptr && parent_->HandleAllocated()) {
    const TRect bounds = BoundsRect();
    RECT r{bounds.left, bounds.top, bounds.right, bounds.bottom};
    InvalidateRect(parent_->Handle(), &r, TRUE);
  }
}

void TControl::Repaint() {
  Invalidate();
  // UpdateWindow paints the invalidated part at once rather than waiting for the next WM_PAINT.
  if (parent_ != nullptr && parent_->HandleAllocated()) UpdateWindow(parent_->Handle());
}

void TWinControl::DefaultHandler(TMessage& message) {
  if (handle_ == nullptr) return;
  if (systemClass_) {
    // DefSubclassProc hands the message down the subclass chain to the system class's own
    // procedure.
    message.Result = DefSubclassProc(handle_, message.Msg, message.WParam, message.LParam);
  } else {
    message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
  }
}

void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
      if (!systemClass_) {
        // The paint ends, and the window is valid, whatever the painting
        // raises: an invalid window would be painted (and fail) again inside
        // the error display's own message loop.
        PaintScope paint(handle_);
        if (paint.Dc() == nullptr) throw EOutOfResources(L"Cannot paint window " + Name());
        SavedDc saved(paint.Dc());
        PaintWindow(paint.Dc());
        return;
      }
      // System controls paint themselves through the default handler.
      break;
    case WM_ERASEBKGND:
      if (!systemClass_ && PaintsOwnBackground()) {
        message.Result = 1;  // painted with the rest in WM_PAINT, without flicker
        return;
      }
      break;
    case WM_SIZE:
      DefaultHandler(message);
      // A minimized window keeps its stored bounds and the layout of its children as they were.
      if (message.WParam != SIZE_MINIMIZED) {
        RECT r;
        GetWindowRect(handle_, &r);
        // Keep the stored bounds in step with what the system did.
        if (Parent() == nullptr) {
          // A child's bounds were already stored by SetBounds before it moved the window.
          StoreBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
        }
        AlignControls();
        Resize();
      }
      return;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSELEAVE:
      DispatchMouse(message);
      // Leave gets no default handling; the other mouse messages still reach the default handler
      // after dispatch.
      if (message.Msg == WM_MOUSELEAVE) return;
      break;
    case WM_COMMAND:
      // A non-zero LParam is the sending control's window, and the notification code is the high
      // word of WParam; menus and accelerators send zero and fall through.
      if (message.LParam != 0) {
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(message.LParam))) {
          child->CommandNotification(HIWORD(message.WParam));
          return;
        }
      }
      break;
    case WM_SETFOCUS:
      if (Parent() != nullptr) Parent()->FocusEntered(this);
      OnEnter(this);
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // The parent answers for its child: the child's font and background colours go into the DC.
      // The child's cached brush is returned, so it outlives this message.
      if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(message.LParam))) {
        auto dc = reinterpret_cast<HDC>(message.WParam);
        SetTextColor(dc, ColorToRGB(child->Font().Color));
        SetBkColor(dc, ColorToRGB(child->Color()));
        message.Result = reinterpret_cast<LRESULT>(child->BackgroundBrush());
        return;
      }
      break;
    default:
      break;
  }
  DefaultHandler(message);
}

HBRUSH TWinControl::BackgroundBrush() {
  // Made again only when the colour changed: the system asks on every paint.
  COLORREF rgb = ColorToRGB(Color());
  // For example, a change from white to grey makes one new brush, and every later paint in grey
  // reuses it.
  if (!backgroundBrush_ || backgroundBrushRgb_ != rgb) {
    backgroundBrush_.Reset(CreateSolidBrush(rgb));
    backgroundBrushRgb_ = rgb;
  }
  return backgroundBrush_.Get();
}

void TWinControl::PaintWindow(NativeSurface dc) {
  RECT client;
  GetClientRect(handle_, &client);
  FillRect(dc, &client, BackgroundBrush());
  // Graphic children paint in list order, so later ones cover earlier ones; windowed children
  // paint in their own windows.
  for (TControl* control : controls_) {
    auto* graphic = dynamic_cast<TGraphicControl*>(control);
    if (graphic != nullptr && graphic->Visible()) graphic->PaintOn(dc);
  }
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (handle_ != nullptr) {
    RECT current;
    GetWindowRect(handle_, &current);
    // GetWindowRect gives screen coordinates, so for a child both corners are mapped into the
    // parent's client coordinates before they are compared with the stored bounds.
    if (Parent() != nullptr)
      MapWindowPoints(nullptr, Parent()->Handle(), reinterpret_cast<POINT*>(&current), 2);
    // SetWindowPos runs only on a real change, so a size the window already has triggers no
    // further WM_SIZE.
    if (current.left != Left() || current.top != Top() || current.right - current.left != Width() ||
        current.bottom - current.top != Height()) {
      SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A window aligns its children in WM_SIZE, when its size really changed.
    return;
  }
  AlignControls();
}

int TWinControl::ClientWidth() const {
  if (handle_ == nullptr) return Width();
  RECT r;
  GetClientRect(handle_, &r);
  // GetClientRect always returns zero for left and top, so right and bottom are the width and
  // height.
  return r.right;
}

int TWinControl::ClientHeight() const {
  if (handle_ == nullptr) return Height();
  RECT r;
  GetClientRect(handle_, &r);
  return r.bottom;
}

void TWinControl::SetVisible(bool visible) {
  bool changed = visible != Visible();
  TControl::SetVisible(visible);
  if (changed && handle_ != nullptr && Parent() != nullptr) {
    // Only child windows are shown or hidden here, and SW_SHOWNA shows one without activating it.
    ShowWindow(handle_, visible ? SW_SHOWNA : SW_HIDE);
  }
}

void TWinControl::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  if (handle_ != nullptr) EnableWindow(handle_, enabled ? TRUE : FALSE);
}

void TWinControl::SetCaption(const std::wstring& caption) {
  TControl::SetCaption(caption);
  if (handle_ != nullptr) SetWindowTextW(handle_, caption.c_str());
}

void TWinControl::SetColor(TColor color) {
  TControl::SetColor(color);
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Invalidate() {
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Repaint() {
  if (handle_ != nullptr) {
    InvalidateRect(handle_, nullptr, TRUE);
    UpdateWindow(handle_);
  }
}

// Handle() makes the window first if there is none yet.
void TWinControl::SetFocus() {
  ::SetFocus(Handle());
}

bool TWinControl::Focused() const {
  return handle_ != nullptr && GetFocus() == handle_;
}

bool TWinControl::CanFocus() const {
  // IsWindowVisible is also false when any parent window is hidden.
  return handle_ != nullptr && IsWindowVisible(handle_) != FALSE &&
         IsWindowEnabled(handle_) != FALSE;
}

}  // namespace tk
