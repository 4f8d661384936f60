/*
 * Implements controls on Win32. TControl holds the shared behaviour, TWinControl owns a window
 * handle created on demand, and TGraphicControl paints on its parent's DC. A window's messages
 * come in through StaticWndProc for the toolkit's own class or SubclassProc for a system class;
 * both reach Route, which runs WindowProc guarded. WndProc handles paint, size, mouse, command and
 * colour messages and passes the rest to DefaultHandler. Mouse input is hit-tested onto graphic
 * children, with hover, capture and click state in three pointers that RemoveControl clears. Each
 * window finds its control again through a window property.
 */
#include "toolkit/controls.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "toolkit/dc_owners.h"
#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/layout.h"

namespace tk {

namespace {

// Name of the window property holding the TWinControl pointer. It is set when the window is
// created and removed when it is destroyed; FromHandle reads it.
constexpr wchar_t kControlProp[] = L"tk.control";
// Id of the single subclass installed on system-class windows. Installing and removing it must use
// the same id and procedure.
constexpr UINT_PTR kSubclassId = 1;

// Maps the MK_* flags of a mouse message to TShiftState. Alt is not among those flags, so it is
// read from the keyboard state, where a negative value means the key is down.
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

// Double-click messages count as presses, so they also start capture and raise MouseDown.
bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
         msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

bool IsButtonUp(UINT msg) {
  return msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP;
}

// Left is the default, covering the WM_LBUTTON* messages and any other message passed in.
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

bool IsDoubleClick(UINT msg) {
  return msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

TAlign AlignFromIdent(const std::wstring& name) {
  if (name == L"alNone") return alNone;
  if (name == L"alTop") return alTop;
  if (name == L"alBottom") return alBottom;
  if (name == L"alLeft") return alLeft;
  if (name == L"alRight") return alRight;
  if (name == L"alClient") return alClient;
  throw Exception(L"Layout error: unknown alignment " + name);
}

}  // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* owner) : TComponent(owner) {
  WindowProc = TWndMethod::Bind<&TControl::WndProc>(this);
}

TControl::~TControl() {
  if (parent_ != nullptr) parent_->RemoveControl(this);
}

void TControl::SetParent(TWinControl* parent) {
  if (parent_ == parent) return;
  if (parent_ != nullptr) parent_->RemoveControl(this);
  parent_ = parent;
  if (parent_ != nullptr && parentFont_) {
    font_.Name = parent_->Font().Name;
    font_.Height = parent_->Font().Height;
    font_.Color = parent_->Font().Color;
    font_.Changed();
  }
  if (parent_ != nullptr) parent_->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  StoreBounds(left, top, width, height);
}

void TControl::StoreBounds(int left, int top, int width, int height) {
  bool resized = width != width_ || height != height_;
  bool moved = left != left_ || top != top_;
  if (!resized && !moved) return;
  if (parent_ != nullptr && visible_) parent_->Invalidate();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  BoundsChanged();
  if (parent_ != nullptr && visible_) Invalidate();
  if (parent_ != nullptr && align_ != alNone) parent_->AlignControls();
}

// Adds this control's offset within its parent and asks the parent, so the point climbs to the
// top-level window, which converts it with the system. A point (5,5) in a control at (10,20) on a
// form whose client area starts at screen (100,200) gives (115,225). With no handle, the point is
// returned unchanged.
POINT TControl::ClientToScreen(POINT point) const {
  if (parent_ != nullptr) return parent_->ClientToScreen(POINT{point.x + left_, point.y + top_});
  // A top-level window: the system knows where its client area lies.
  const auto* window = dynamic_cast<const TWinControl*>(this);
  if (window != nullptr && window->HandleAllocated()) {
    ::ClientToScreen(window->ExistingHandle(), &point);
  }
  return point;
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  if (parent_ != nullptr) {
    parent_->Invalidate();
    if (align_ != alNone) parent_->AlignControls();
  }
  VisibleChanged();
}

void TControl::SetEnabled(bool enabled) {
  enabled_ = enabled;
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  if (parent_ != nullptr) parent_->AlignControls();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::SetCaption(const std::wstring& caption) {
  caption_ = caption;
  Invalidate();
}

// A control without a window of its own invalidates its rectangle on the parent's window, with the
// background erased. Nothing happens until the parent has a handle.
void TControl::Invalidate() {
  if (parent_ != nullptr && parent_->HandleAllocated()) {
    RECT r = BoundsRect();
    InvalidateRect(parent_->Handle(), &r, TRUE);
  }
}

// UpdateWindow paints the parent at once if any part of it is invalid.
void TControl::Repaint() {
  Invalidate();
  if (parent_ != nullptr && parent_->HandleAllocated()) UpdateWindow(parent_->Handle());
}

// Calls WindowProc directly, without the system queue, and returns whatever the handler left in
// Result, which is 0 if it set nothing.
LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
  TMessage message{msg, wParam, lParam, 0};
  WindowProc(message);
  return message.Result;
}

void TControl::WndProc(TMessage& /*message*/) {}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseEnter() {
  OnMouseEnter(this);
}
void TControl::MouseLeave() {
  OnMouseLeave(this);
}
void TControl::Click() {
  OnClick(this);
}
void TControl::DblClick() {
  OnDblClick(this);
}

// Chained name tests. Unknown names fall to TComponent, which accepts Name and raises otherwise.
void TControl::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                 LayoutContext& context) {
  if (name == L"Left") {
    SetLeft(value.AsInteger());
  } else if (name == L"Top") {
    SetTop(value.AsInteger());
  } else if (name == L"Width") {
    SetWidth(value.AsInteger());
  } else if (name == L"Height") {
    SetHeight(value.AsInteger());
  } else if (name == L"Visible") {
    SetVisible(value.AsBoolean());
  } else if (name == L"Enabled") {
    SetEnabled(value.AsBoolean());
  } else if (name == L"Align") {
    SetAlign(AlignFromIdent(value.AsIdentifier()));
  } else if (name == L"Color") {
    auto color = ColorFromIdent(value.GetKind() == LayoutValue::lvIdentifier ? value.AsIdentifier()
                                                                             : std::wstring());
    // A non-identifier value, or an identifier that is not a colour name, is read as an integer
    // colour.
    SetColor(color ? *color : value.AsInteger());
  } else if (name == L"Caption" || name == L"Text") {
    SetCaption(value.AsString());
  } else if (name == L"Font.Name") {
    parentFont_ = false;
    font_.Name = value.AsString();
    font_.Changed();
  } else if (name == L"Font.Height") {
    parentFont_ = false;
    font_.Height = value.AsInteger();
    font_.Changed();
  } else if (name == L"Font.Color") {
    parentFont_ = false;
    auto color = ColorFromIdent(value.AsIdentifier());
    if (!color) throw Exception(L"Layout error: unknown colour " + value.AsIdentifier());
    font_.Color = *color;
  } else if (name == L"OnClick") {
    OnClick = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnDblClick") {
    OnDblClick = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnMouseDown") {
    OnMouseDown = context.Handler<TMouseEvent>(value);
  } else if (name == L"OnMouseUp") {
    OnMouseUp = context.Handler<TMouseEvent>(value);
  } else if (name == L"OnMouseEnter") {
    OnMouseEnter = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnMouseLeave") {
    OnMouseLeave = context.Handler<TNotifyEvent>(value);
  } else {
    TComponent::SetLayoutProperty(name, value, context);
  }
}

// ------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  // Children go first (their owner frees them); then the window.
  DestroyWnd();
}

// Creates the window on first use. For a child this also creates the parent's window, because
// CreateParams asks the parent for its Handle.
HWND TWinControl::Handle() {
  if (handle_ == nullptr) CreateWnd();
  return handle_;
}

// Creates this window first, then each windowed child's tree, then aligns the children. Parents
// must come first because a child's window is created with the parent's handle.
void TWinControl::CreateHandleTree() {
  Handle();
  for (TControl* control : controls_) {
    if (auto* win = dynamic_cast<TWinControl*>(control)) win->CreateHandleTree();
  }
  AlignControls();
}

// Null for windows this toolkit did not tag, or has not tagged yet, so callers can pass them over.
TWinControl* TWinControl::FromHandle(HWND hwnd) {
  return static_cast<TWinControl*>(GetPropW(hwnd, kControlProp));
}

// Fills in the toolkit's own window class. Only a child gets WS_VISIBLE from Visible(), so a
// top-level window is created hidden. The position is the stored one, which for a child is in the
// parent's client coordinates.
void TWinControl::CreateParams(TCreateParams& params) {
  params.ClassName = L"TkWindow";
  params.Caption = Caption();
  params.Style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  if (Parent() != nullptr) {
    params.Style |= WS_CHILD;
    params.WndParent = Parent()->Handle();
  } else {
    params.Style |= WS_POPUP;
  }
  if (Visible() && Parent() != nullptr) params.Style |= WS_VISIBLE;
  if (!Enabled()) params.Style |= WS_DISABLED;
  params.X = Left();
  params.Y = Top();
  params.Width = Width();
  params.Height = Height();
}

// Registers the toolkit's class if needed, then creates the window with this control as the
// creation parameter. For the toolkit's own class, handle_ is already set during WM_NCCREATE in
// StaticWndProc, so messages sent during creation reach this control. A system-class window is
// tagged and subclassed only after it exists.
void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!params.SystemClass) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    // The class is registered once per name in the process; later windows find it already there.
    if (GetClassInfoExW(instance, params.ClassName.c_str(), &wc) == FALSE) {
      wc.cbSize = sizeof(wc);
      // CS_DBLCLKS makes the system send the WM_*DBLCLK messages that DispatchMouse turns into
      // DblClick.
      wc.style = CS_DBLCLKS;
      // Every window of a class registered here enters through StaticWndProc.
      wc.lpfnWndProc = &StaticWndProc;
      wc.hInstance = instance;
      wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
      wc.hIcon = LoadIconW(instance, L"MAINICON");
      wc.lpszClassName = params.ClassName.c_str();
      if (RegisterClassExW(&wc) == 0) {
        throw Exception(L"Cannot register window class " + params.ClassName);
      }
    }
  }
  // this reaches StaticWndProc as lpCreateParams of WM_NCCREATE.
  HWND hwnd = CreateWindowExW(params.ExStyle, params.ClassName.c_str(), params.Caption.c_str(),
                              params.Style, params.X, params.Y, params.Width, params.Height,
                              params.WndParent, nullptr, instance, this);
  // Also reached when StaticWndProc refuses WM_NCCREATE.
  if (hwnd == nullptr) throw Exception(L"Cannot create window " + Name());
  // A system-class window runs its own procedure during creation, so its messages up to here never
  // reach this control. If tagging or subclassing fails, the window is destroyed again before the
  // error is raised.
  if (params.SystemClass) {
    if (SetPropW(hwnd, kControlProp, this) == FALSE ||
        SetWindowSubclass(hwnd, &SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)) ==
            FALSE) {
      RemovePropW(hwnd, kControlProp);
      DestroyWindow(hwnd);
      throw Exception(L"Cannot subclass window " + Name());
    }
    handle_ = hwnd;
    systemClass_ = true;
  }
  // Sends the font to the window once it exists; with handle_ still null this does nothing.
  UpdateFont();
}

// The property is removed and handle_ cleared before DestroyWindow. The window's last messages
// then find no control, and for the toolkit's class StaticWndProc sends them to DefWindowProcW.
void TWinControl::DestroyWnd() {
  if (handle_ == nullptr) return;
  HWND hwnd = handle_;
  // The destruction's own messages go to the system class alone.
  if (systemClass_) RemoveWindowSubclass(hwnd, &SubclassProc, kSubclassId);
  RemovePropW(hwnd, kControlProp);
  handle_ = nullptr;
  DestroyWindow(hwnd);
}

void TWinControl::UpdateFont() {
  if (handle_ != nullptr)
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
}

// Entry for every message of the toolkit's class. WM_NCCREATE tags the window with the control
// passed to CreateWindowExW and sets handle_. Earlier messages, and those of untagged windows, go
// to DefWindowProcW. Returning FALSE from WM_NCCREATE makes window creation fail.
LRESULT CALLBACK TWinControl::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam,
                                            LPARAM lParam) noexcept {
  TWinControl* control = FromHandle(hwnd);
  if (control == nullptr && msg == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    control = static_cast<TWinControl*>(create->lpCreateParams);
    // A window that could not find its control again must not be made.
    if (SetPropW(hwnd, kControlProp, control) == FALSE) return FALSE;
    // From here on handle_ is valid, so handlers of the creation messages can use it.
    control->handle_ = hwnd;
  }
  if (control == nullptr) return DefWindowProcW(hwnd, msg, wParam, lParam);
  return control->Route(hwnd, msg, wParam, lParam);
}

// Entry for system-class windows; data is the control given to SetWindowSubclass. The subclass
// removes itself at WM_NCDESTROY, the last message a window receives.
LRESULT CALLBACK TWinControl::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                           UINT_PTR /*id*/, DWORD_PTR data) noexcept {
  auto* control = reinterpret_cast<TWinControl*>(data);
  const LRESULT result = control->Route(hwnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, &SubclassProc, kSubclassId);
  return result;
}

// CallGuarded keeps a handler's exception from unwinding through the system's callback. After
// WM_NCDESTROY the window is gone: the property and handle_ are cleared, so a later Handle() would
// create a new window.
LRESULT TWinControl::Route(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) noexcept {
  TMessage message{msg, wParam, lParam, 0};
  CallGuarded(this, [&] { WindowProc(message); });
  if (msg == WM_NCDESTROY) {
    RemovePropW(hwnd, kControlProp);
    handle_ = nullptr;
  }
  return message.Result;
}

// Where unhandled messages end up: the system class's own procedure through the subclass chain, or
// the default window procedure. Once the window is gone, nothing is done.
void TWinControl::DefaultHandler(TMessage& message) {
  if (handle_ == nullptr) return;
  if (systemClass_) {
    message.Result = DefSubclassProc(handle_, message.Msg, message.WParam, message.LParam);
  } else {
    message.Result = DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
  }
}

// Messages handled completely return early; those that break out of the switch go on to
// DefaultHandler.
void TWinControl::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_PAINT:
      if (!systemClass_) {
        // The paint ends, and the window is valid, whatever the painting
        // raises: an invalid window would be painted (and fail) again inside
        // the error display's own message loop.
        PaintScope paint(handle_);
        if (paint.Dc() == nullptr) throw EOutOfResources(L"Cannot paint window " + Name());
        // Restores the DC state after PaintWindow, whatever the graphic children changed in it.
        SavedDc saved(paint.Dc());
        PaintWindow(paint.Dc());
        return;
      }
      break;
    case WM_ERASEBKGND:
      if (!systemClass_ && PaintsOwnBackground()) {
        message.Result = 1;  // painted with the rest in WM_PAINT, without flicker
        return;
      }
      break;
    case WM_SIZE:
      // DefaultHandler runs before the toolkit's own work, so a system class has handled the size
      // change first.
      DefaultHandler(message);
      // Minimising leaves the stored bounds and the children's layout alone.
      if (message.WParam != SIZE_MINIMIZED) {
        RECT r;
        GetWindowRect(handle_, &r);
        // Keep the stored bounds in step with what the system did.
        if (Parent() == nullptr) {
          // Only a top-level window stores its screen rectangle as bounds. A child's bounds were
          // set through SetBounds in parent coordinates.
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
      // Mouse messages go to graphic children or to this window's events, then on to the default
      // handler; WM_MOUSELEAVE ends here.
      DispatchMouse(message);
      if (message.Msg == WM_MOUSELEAVE) return;
      break;
    case WM_COMMAND:
      // A notification from a child window carries the child's handle in LParam. Messages with
      // LParam 0, such as menu commands, go to the default handler.
      if (message.LParam != 0) {
        if (TWinControl* child = FromHandle(reinterpret_cast<HWND>(message.LParam))) {
          // HIWORD of WParam is the notification code.
          child->CommandNotification(HIWORD(message.WParam));
          return;
        }
      }
      break;
    case WM_SETFOCUS:
      // Tells the parent chain which window received focus.
      if (Parent() != nullptr) Parent()->FocusEntered(this);
      OnEnter(this);
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      // A child of this toolkit gets its text and background colours from its own control, and the
      // returned brush paints its background. Other windows get the default handling.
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
  if (!backgroundBrush_ || backgroundBrushRgb_ != rgb) {
    backgroundBrush_.Reset(CreateSolidBrush(rgb));
    backgroundBrushRgb_ = rgb;
  }
  return backgroundBrush_.Get();
}

// Fills the client area with the control's colour, then paints the visible graphic children in
// list order. Later children end up on top, which matches the hit order of GraphicControlAt.
void TWinControl::PaintWindow(HDC dc) {
  RECT client;
  GetClientRect(handle_, &client);
  FillRect(dc, &client, BackgroundBrush());
  for (TControl* control : controls_) {
    auto* graphic = dynamic_cast<TGraphicControl*>(control);
    if (graphic != nullptr && graphic->Visible()) graphic->PaintOn(dc);
  }
}

void TWinControl::Resize() {
  OnResize(this);
}

// Only visible, enabled graphic children can be hit; windowed children receive their own mouse
// messages. PtInRect excludes the right and bottom edges, so a control at left 10 with width 20
// covers x from 10 to 29.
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

// MouseLeave goes to the old control before MouseEnter goes to the new one. Repeating the same
// control does nothing, so moving within a control raises no events.
void TWinControl::SetPointerControl(TControl* control) {
  if (control == pointerControl_) return;
  TControl* previous = pointerControl_;
  pointerControl_ = control;
  if (previous != nullptr) previous->MouseLeave();
  if (control != nullptr) control->MouseEnter();
}

// x and y are in this window's client coordinates. They are signed, so under capture a point left
// of or above the window stays negative.
void TWinControl::DispatchMouse(TMessage& message) {
  int x = GET_X_LPARAM(message.LParam);
  int y = GET_Y_LPARAM(message.LParam);
  UINT msg = message.Msg;
  // The pointer left the window, so leave tracking must be requested again. The hover ends unless
  // a graphic child holds capture.
  if (msg == WM_MOUSELEAVE) {
    trackingLeave_ = false;
    if (captureControl_ == nullptr) SetPointerControl(nullptr);
    return;
  }
  // Tracking is requested once per entry. If TrackMouseEvent fails, trackingLeave_ stays false and
  // the next move tries again.
  if (!trackingLeave_) {
    TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
    trackingLeave_ = TrackMouseEvent(&tme) != FALSE;
  }
  // While a button is held, the captured control receives every message; otherwise the topmost
  // control under the pointer does.
  TControl* target = captureControl_ != nullptr ? captureControl_ : GraphicControlAt(x, y);
  // Hover changes only without capture, so dragging out of a control raises no MouseLeave until
  // the release.
  if (captureControl_ == nullptr) SetPointerControl(target);
  TShiftState shift = ShiftFromKeys(message.WParam);
  if (target == nullptr) {
    // The pointer is on this window's own surface.
    if (IsButtonDown(msg)) {
      if (IsDoubleClick(msg)) {
        shift |= ssDouble;
        // On the window's own surface DblClick comes before MouseDown; for a graphic child it
        // comes after.
        DblClick();
      }
      MouseDown(ButtonOf(msg), shift, x, y);
    } else if (IsButtonUp(msg)) {
      MouseUp(ButtonOf(msg), shift, x, y);
    }
    return;
  }
  // Coordinates become relative to the target. A press at (50,40) on a control at (30,30) reaches
  // it as (20,10). Under capture they may be negative or beyond the control's size.
  int cx = x - target->Left();
  int cy = y - target->Top();
  if (IsButtonDown(msg)) {
    // Keep the mouse while a button is held, so that the release reaches the
    // same control, with coordinates outside it if that is where it happens.
    captureControl_ = target;
    // SetCapture keeps mouse messages coming to this window even when the pointer is outside it.
    SetCapture(handle_);
    // A click is a left press and release on the same control; the second
    // press of a double click starts none.
    if (msg == WM_LBUTTONDOWN) clickControl_ = target;
    if (IsDoubleClick(msg)) shift |= ssDouble;
    target->MouseDown(ButtonOf(msg), shift, cx, cy);
    if (IsDoubleClick(msg)) target->DblClick();
  } else if (IsButtonUp(msg)) {
    // WParam lists the buttons still down after this release; capture ends only when none are.
    bool anyHeld = (message.WParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0;
    if (!anyHeld) {
      captureControl_ = nullptr;
      if (GetCapture() == handle_) ReleaseCapture();
    }
    // A click needs the left press to have been on this same target and the release inside its
    // rectangle. With width 20, cx 19 clicks and cx 20 does not.
    bool clicks = msg == WM_LBUTTONUP && clickControl_ == target && cx >= 0 && cy >= 0 &&
                  cx < target->Width() && cy < target->Height();
    if (msg == WM_LBUTTONUP) clickControl_ = nullptr;
    target->MouseUp(ButtonOf(msg), shift, cx, cy);
    // The release handler may have freed the control: it is no child then.
    if (clicks && std::find(controls_.begin(), controls_.end(), target) != controls_.end() &&
        target->ClicksOnRelease()) {
      target->Click();
    }
    // After the last release, the hover is worked out again from the point, raising MouseLeave and
    // MouseEnter if the pointer ended on another control.
    if (!anyHeld) SetPointerControl(GraphicControlAt(x, y));
  }
}

// A windowed child added to a parent that already has a window gets its windows at once. Otherwise
// they are made later, when an ancestor's CreateHandleTree runs.
void TWinControl::InsertControl(TControl* control) {
  controls_.push_back(control);
  if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && HandleAllocated()) {
    win->CreateHandleTree();
  }
  Invalidate();
}

// Clears every mouse-state pointer to the control so none is left pointing at it once it is gone;
// no MouseLeave is raised.
void TWinControl::RemoveControl(TControl* control) {
  if (pointerControl_ == control) pointerControl_ = nullptr;
  if (captureControl_ == control) captureControl_ = nullptr;
  if (clickControl_ == control) clickControl_ = nullptr;
  auto it = std::find(controls_.begin(), controls_.end(), control);
  if (it != controls_.end()) controls_.erase(it);
}

// Lays out children in passes by alignment: top, bottom, left, right, then client. Each pass
// shrinks the area inside the padding, and within a pass list order decides. For a client area of
// 200x100 with no padding, a top bar of height 20 gets (0,0,200,20), a left panel of width 50 gets
// (0,20,50,80), and a client child gets (50,20,150,80).
void TWinControl::AlignControls() {
  RECT area{Padding.Left, Padding.Top, ClientWidth() - Padding.Right,
            ClientHeight() - Padding.Bottom};
  auto place = [&](TAlign align) {
    for (TControl* control : controls_) {
      if (control->Align() != align || !control->Visible()) continue;
      switch (align) {
        case alTop:
          control->SetBounds(area.left, area.top, area.right - area.left, control->Height());
          area.top += control->Height();
          break;
        case alBottom:
          control->SetBounds(area.left, area.bottom - control->Height(), area.right - area.left,
                             control->Height());
          area.bottom -= control->Height();
          break;
        case alLeft:
          control->SetBounds(area.left, area.top, control->Width(), area.bottom - area.top);
          area.left += control->Width();
          break;
        case alRight:
          control->SetBounds(area.right - control->Width(), area.top, control->Width(),
                             area.bottom - area.top);
          area.right -= control->Width();
          break;
        case alClient:
          // When padding and other children leave no room, the client child's size is clamped to
          // 0.
          control->SetBounds(area.left, area.top, std::max(0L, area.right - area.left),
                             std::max(0L, area.bottom - area.top));
          break;
        case alNone:
          break;
      }
    }
  };
  for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient}) place(align);
}

// Stores the bounds, then moves the window only if its rectangle differs. A child is compared in
// its parent's client coordinates, a top-level window in screen coordinates.
void TWinControl::SetBounds(int left, int top, int width, int height) {
  TControl::SetBounds(left, top, width, height);
  if (handle_ != nullptr) {
    RECT current;
    GetWindowRect(handle_, &current);
    if (Parent() != nullptr)
      MapWindowPoints(nullptr, Parent()->Handle(), reinterpret_cast<POINT*>(&current), 2);
    if (current.left != Left() || current.top != Top() || current.right - current.left != Width() ||
        current.bottom - current.top != Height()) {
      SetWindowPos(handle_, nullptr, Left(), Top(), Width(), Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // A window aligns its children in WM_SIZE, when its size really changed.
    return;
  }
  // Without a window no WM_SIZE will arrive, so the children are aligned here at once.
  AlignControls();
}

// With a window this is the client size, without borders or caption; before the window exists, the
// outer width is returned.
int TWinControl::ClientWidth() const {
  if (handle_ == nullptr) return Width();
  RECT r;
  GetClientRect(handle_, &r);
  return r.right;
}

int TWinControl::ClientHeight() const {
  if (handle_ == nullptr) return Height();
  RECT r;
  GetClientRect(handle_, &r);
  return r.bottom;
}

// Only child windows are shown or hidden here, and SW_SHOWNA shows without activating. For a
// top-level window the visibility is only stored.
void TWinControl::SetVisible(bool visible) {
  bool changed = visible != Visible();
  TControl::SetVisible(visible);
  if (changed && handle_ != nullptr && Parent() != nullptr) {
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

// Repaints the whole window, because its background comes from the colour; the base Invalidate
// covers only the area on the parent.
void TWinControl::SetColor(TColor color) {
  TControl::SetColor(color);
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

// A windowed control invalidates its own window instead of a rectangle of its parent.
void TWinControl::Invalidate() {
  if (handle_ != nullptr) InvalidateRect(handle_, nullptr, TRUE);
}

void TWinControl::Repaint() {
  if (handle_ != nullptr) {
    InvalidateRect(handle_, nullptr, TRUE);
    UpdateWindow(handle_);
  }
}

// Handle() creates the window first if it does not exist yet.
void TWinControl::SetFocus() {
  ::SetFocus(Handle());
}

bool TWinControl::Focused() const {
  return handle_ != nullptr && GetFocus() == handle_;
}

// False before the window exists, and when the window or an ancestor is hidden or the window is
// disabled.
bool TWinControl::CanFocus() const {
  return handle_ != nullptr && IsWindowVisible(handle_) != FALSE &&
         IsWindowEnabled(handle_) != FALSE;
}

// The base only forwards to the parent, so the call climbs to the top-level window.
void TWinControl::FocusEntered(TWinControl* control) {
  if (Parent() != nullptr) Parent()->FocusEntered(control);
}

// Same routing as the table-driven version: controls are parented, owned non-visual components are
// accepted, and the rest raise.
void TWinControl::AddLayoutChild(TComponent* child) {
  if (auto* control = dynamic_cast<TControl*>(child)) {
    control->SetParent(this);
    return;
  }
  // Non-visual components (menus, tray icons) belong to the form only.
  if (child->Owner() != nullptr) return;
  TControl::AddLayoutChild(child);
}

// Window-level names first; all others go to TControl and from there to TComponent.
void TWinControl::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                                    LayoutContext& context) {
  if (name == L"Padding.Left") {
    Padding.Left = value.AsInteger();
  } else if (name == L"Padding.Top") {
    Padding.Top = value.AsInteger();
  } else if (name == L"Padding.Right") {
    Padding.Right = value.AsInteger();
  } else if (name == L"Padding.Bottom") {
    Padding.Bottom = value.AsInteger();
  } else if (name == L"TabOrder") {
    TabOrder = value.AsInteger();
  } else if (name == L"OnEnter") {
    OnEnter = context.Handler<TNotifyEvent>(value);
  } else if (name == L"OnResize") {
    OnResize = context.Handler<TNotifyEvent>(value);
  } else {
    TControl::SetLayoutProperty(name, value, context);
  }
}

// --------------------------------------------------------- TGraphicControl

TGraphicControl::TGraphicControl(TComponent* owner)
    : TControl(owner), canvas_(std::make_unique<TCanvas>()) {}

TGraphicControl::~TGraphicControl() = default;

namespace {

// Binds a canvas to a device context for one drawing.
class CanvasBinding {
 public:
  // The canvas draws on the given DC only while the binding lives; the destructor detaches it, so
  // no DC handle stays behind.
  CanvasBinding(TCanvas& canvas, HDC dc) : canvas_(canvas) { canvas_.SetHandle(dc); }
  ~CanvasBinding() { canvas_.SetHandle(nullptr); }
  CanvasBinding(const CanvasBinding&) = delete;
  CanvasBinding& operator=(const CanvasBinding&) = delete;

 private:
  TCanvas& canvas_;
};

}  // namespace

// Clips the parent's DC to this control and moves its origin to the control's top-left, so Paint
// draws in its own coordinates. SavedDc restores the clip and origin afterwards.
void TGraphicControl::PaintOn(HDC parentDc) {
  SavedDc saved(parentDc);
  IntersectClipRect(parentDc, Left(), Top(), Left() + Width(), Top() + Height());
  // Offset, not set: the shift adds to whatever origin the parent's DC already has.
  OffsetViewportOrgEx(parentDc, Left(), Top(), nullptr);
  CanvasBinding binding(*canvas_, parentDc);
  Paint();
}

// Draws outside WM_PAINT on a DC of the parent's window. It does nothing without a parent window
// or while the control is hidden. The origin is set rather than offset, so it lands at the
// control's position within the parent's client area.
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
