/*
 * Creates and runs forms with the Win32 API: each border style maps to window styles, from which
 * the native window is made with its owner and taskbar placement. FrameSize turns client sizes
 * into outer sizes, which lets a form report its client size before its window exists. ShowModal
 * disables the thread's other windows for the length of its own message loop and ends when
 * ModalResult is set, the form is hidden or the application terminates. HandleDialogKey passes
 * keys from the message loop to DialogKey of the form above the target control.
 */
#include "toolkit/forms.h"

#include <algorithm>
#include <cstddef>

#include "toolkit/application.h"
#include "toolkit/disabled_windows.h"
#include "toolkit/exception.h"
#include "toolkit/form_tab_order.h"

namespace tk {

namespace {

// The final return covers values outside the enumeration.
DWORD StyleFor(TBorderStyle border) {
  switch (border) {
    case bsNone:
      return WS_POPUP;
    case bsSingle:
      return WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_BORDER;
    case bsDialog:
      return WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    case bsSizeable:
      return WS_OVERLAPPEDWINDOW;
  }
  return WS_POPUP;
}

// Only dialogs get the extended modal frame, and FrameSize passes both styles so its frame matches
// the window made.
DWORD ExStyleFor(TBorderStyle border) {
  return border == bsDialog ? WS_EX_DLGMODALFRAME : 0;
}

// Up for as long as this lives.
class RaisedFlag {
 public:
  // The destructor lowers the flag however the scope is left, exceptions included.
  explicit RaisedFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RaisedFlag() { flag_ = false; }
  RaisedFlag(const RaisedFlag&) = delete;
  RaisedFlag& operator=(const RaisedFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// Looks up RCDATA by name in the executable itself; a missing entry raises "not found", one that
// cannot be locked raises "cannot be read". The span points into the module's mapped resource
// data.
std::span<const uint8_t> ModuleResources::Load(const std::wstring& name) const {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (info == nullptr) throw Exception(L"Resource " + name + L" not found");
  HGLOBAL data = LoadResource(module, info);
  // LockResource is called only with a handle LoadResource actually gave.
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  DWORD size = SizeofResource(module, info);
  if (bytes == nullptr) throw Exception(L"Resource " + name + L" cannot be read");
  return {static_cast<const uint8_t*>(bytes), size};
}

void TForm::SetClientSize(int width, int height) {
  // With a frame of 16 by 39, a client size of 400 by 300 gives outer bounds of 416 by 339.
  const TPoint frame = FrameSize();
  SetBounds(Left(), Top(), width + frame.x, height + frame.y);
}

TPoint TForm::FrameSize() const {
  // Adjusting an empty rectangle makes left and top negative and right and bottom positive, so the
  // differences are the total frame width and height; FALSE means no menu bar.
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, StyleFor(BorderStyle), FALSE, ExStyleFor(BorderStyle));
  return {r.right - r.left, r.bottom - r.top};
}

int TForm::ClientWidth() const {
  // Once the window exists the system's client area is used; before that it is derived from the
  // bounds, clamped at zero.
  if (HandleAllocated()) return TWinControl::ClientWidth();
  return std::max(0, Width() - static_cast<int>(FrameSize().x));
}

int TForm::ClientHeight() const {
  if (HandleAllocated()) return TWinControl::ClientHeight();
  return std::max(0, Height() - static_cast<int>(FrameSize().y));
}

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"TkForm";
  params.Style = StyleFor(BorderStyle) | WS_CLIPCHILDREN;
  params.ExStyle = ExStyleFor(BorderStyle);
  // The layered style is needed for the colour key set in CreateWnd.
  if (TransparentColor) params.ExStyle |= WS_EX_LAYERED;
  // The main form gets a taskbar button only when MainFormOnTaskBar is set; other forms are owned
  // by the main form's window, and a form made while there is no main form has no owner.
  if (Application != nullptr && Application->MainForm() == this) {
    if (Application->MainFormOnTaskBar) params.ExStyle |= WS_EX_APPWINDOW;
  } else if (Application != nullptr && Application->MainForm() != nullptr) {
    // Other forms stay above the main one, as the toolkit's forms do.
    params.WndParent = Application->MainForm()->Handle();
  }
  // Comes last so that it overrides the owner chosen above.
  if (OwnTaskBarButton) {
    params.ExStyle |= WS_EX_APPWINDOW;
    params.WndParent = nullptr;
  }
}

void TForm::CreateWnd() {
  TWinControl::CreateWnd();
  // Pixels of the key colour become transparent; a refusal raises an exception naming the form.
  if (TransparentColor && SetLayeredWindowAttributes(Handle(), ColorToRGB(TransparentColorValue), 0,
                                                     LWA_COLORKEY) == FALSE) {
    throw Exception(L"Cannot set the transparent colour of window " + Name());
  }
}

void TForm::ShowOnTaskBar() {
  HWND hwnd = Handle();
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE));
  // A window that already has the style is left alone, without the hide and show.
  if ((exStyle & WS_EX_APPWINDOW) != 0) return;
  // The shell reads the style when the window is shown: a shown one is
  // hidden and shown again around the change.
  const bool shown = IsWindowVisible(hwnd) != FALSE;
  if (shown) ShowWindow(hwnd, SW_HIDE);
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, static_cast<LONG_PTR>(exStyle | WS_EX_APPWINDOW));
  if (shown) ShowWindow(hwnd, SW_SHOW);
}

TRect TForm::WindowBounds() {
  RECT r{};
  GetWindowRect(Handle(), &r);
  return {r.left, r.top, r.right, r.bottom};
}

void TForm::Minimize() {
  ShowWindow(Handle(), SW_MINIMIZE);
}

void TForm::BeginMoveDrag() {
  // The capture taken by the button press is released before the system's move loop takes the
  // pointer.
  ReleaseCapture();
  SendMessageW(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
}

void TForm::SetVisible(bool visible) {
  TWinControl::SetVisible(visible);
  if (!HandleAllocated()) return;
  if (visible) {
    // Centred only on the first show, so a form the user moved keeps its place when shown again.
    if (!shownOnce_ && Position == poScreenCenter) CenterOnScreen();
    shownOnce_ = true;
    // The owner is set again at every show, so a popup parent changed between shows takes effect.
    if (popupParent_ != nullptr) {
      SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT,
                        reinterpret_cast<LONG_PTR>(popupParent_->Handle()));
    }
    ShowWindow(Handle(), SW_SHOW);
    BringToFront();
  } else {
    ShowWindow(Handle(), SW_HIDE);
  }
}

void TForm::BringToFront() {
  if (!HandleAllocated()) return;
  SetWindowPos(Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(Handle());
}

void TForm::CenterOnScreen() {
  // Uses the primary screen: a 400 by 300 form on 1920 by 1080 goes to 760, 390.
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  SetBounds((screenWidth - Width()) / 2, (screenHeight - Height()) / 2, Width(), Height());
}

int TForm::ShowModal() {
  ModalResult = mrNone;
  bool quit = false;
  {
    // The scope closes before Hide, so the other windows are enabled again while this one is still
    // shown and can take the activation when it hides.
    DisabledWindows disabled(Handle());
    RaisedFlag modal(inModalLoop_);
    Show();
    // Close on a non-main form sets mrCancel and hides it, ending the loop either way.
    while (ModalResult == mrNone && Visible()) {
      if (Application == nullptr) break;
      // When ProcessMessage returns false the thread sleeps in WaitMessage until a message
      // arrives.
      if (!Application->ProcessMessage()) WaitMessage();
      // Terminate during a modal run leaves the loop; the quit message is posted only after the
      // form is hidden and the windows enabled, so the outer loop ends too.
      if (Application->Terminated()) {
        quit = true;
        break;
      }
    }
  }
  Hide();
  if (quit) PostQuitMessage(0);
  // A loop left without a result, by hiding or termination, reports mrCancel.
  return ModalResult == mrNone ? mrCancel : ModalResult;
}

void TForm::SetFocusedControl(TWinControl* control) {
  // Recorded always, even when the focus cannot move now.
  activeControl_ = control;
  // A form behind a modal dialog, or hidden, must not pull the keyboard
  // away from the window the user is in.
  if (control != nullptr && HandleAllocated() && GetActiveWindow() == Handle() &&
      control->CanFocus()) {
    control->SetFocus();
  }
}

std::vector<TWinControl*> TForm::TabStops() const {
  std::vector<TWinControl*> all;
  CollectTabOrder(*this, all);
  std::vector<TWinControl*> stops;
  for (TWinControl* control : all) {
    // CanFocus is tested first; the tab stop flag is read from the window's own style.
    if (!control->CanFocus()) continue;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(control->Handle(), GWL_STYLE));
    if ((style & WS_TABSTOP) != 0) stops.push_back(control);
  }
  return stops;
}

void TForm::SelectNext(TWinControl* current, bool forward) {
  // The stops are collected afresh on each call, so controls added, hidden or disabled since are
  // taken into account.
  TWinControl* target = NextTabStop(TabStops(), current, forward);
  if (target == nullptr) return;
  target->SetFocus();
  // An edit box entered from the keyboard has its text selected, as in the
  // system's dialogs.
  const LRESULT code = SendMessageW(target->Handle(), WM_GETDLGCODE, 0, 0);
  // Start 0 and end -1 select the whole text.
  if ((code & DLGC_HASSETSEL) != 0) SendMessageW(target->Handle(), EM_SETSEL, 0, -1);
}

bool TForm::DialogKey(TWinControl* target, MessageWParam key) {
  // GetKeyState is negative while the key is down: Alt or Ctrl held leaves the key to others.
  if (key != VK_TAB && key != VK_RETURN && key != VK_ESCAPE) return false;
  if (GetKeyState(VK_MENU) < 0 || GetKeyState(VK_CONTROL) < 0) return false;
  HWND window = target->Handle();
  // A control that asks for the key keeps it, as in the system's dialogs.
  MSG keyMessage{window, WM_KEYDOWN, key, 0, 0, {}};
  // The key message is passed along so the control can claim this particular key.
  const LRESULT code =
      SendMessageW(window, WM_GETDLGCODE, key, reinterpret_cast<LPARAM>(&keyMessage));
  if ((code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) != 0) return false;
  switch (key) {
    case VK_TAB:
      if ((code & DLGC_WANTTAB) != 0) return false;
      // Shift up moves forward.
      SelectNext(target, GetKeyState(VK_SHIFT) >= 0);
      return true;
    case VK_RETURN:
      // Enter is used only on a push button that can take the focus; BM_CLICK clicks it as a press
      // would.
      if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0 || !target->CanFocus()) {
        return false;
      }
      SendMessageW(window, BM_CLICK, 0, 0);
      return true;
    default:  // VK_ESCAPE
      // Escape closes only dialog-framed forms; SC_CLOSE comes back as WM_CLOSE and so through
      // Close.
      if (BorderStyle != bsDialog) return false;
      SendMessageW(Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      return true;
  }
}

bool HandleDialogKey(const TMsg& msg) {
  if (msg.message != WM_KEYDOWN) return false;
  // Null for windows the toolkit did not make, whose keys stay with them.
  TWinControl* target = TWinControl::FromHandle(static_cast<HWND>(msg.hwnd));
  if (target == nullptr) return false;
  TForm* form = FormOf(target);
  return form != nullptr && form->DialogKey(target, msg.wParam);
}

void TForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case WM_ACTIVATE:
      DefaultHandler(message);
      // Refocuses only on activation of a form that is not minimized (high word zero), after the
      // default handling has run.
      if (LOWORD(message.WParam) != WA_INACTIVE && HIWORD(message.WParam) == 0) {
        FocusActiveControl();
      }
      return;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
      // Raises the system's minimum track size so dragging the frame stops at the limits; the base
      // handler is not called.
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, MinWidth);
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, MinHeight);
      return;
    }
    case WM_WINDOWPOSCHANGING: {
      // The limits hold for every change of size, the program's own included.
      auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
      // Skipped while minimized so the iconic size is not pushed up; break passes the adjusted
      // change on to the base handler.
      if ((pos->flags & SWP_NOSIZE) == 0 && !IsIconic(Handle())) {
        int width = pos->cx;
        int height = pos->cy;
        ApplyConstraints(width, height);
        pos->cx = width;
        pos->cy = height;
      }
      break;
    }
    case WM_MOVE:
      // A minimized window's rectangle is the icon's, so the stored bounds are updated only while
      // it is not minimized.
      if (!IsIconic(Handle())) {
        RECT r;
        GetWindowRect(Handle(), &r);
        StoreBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
      }
      break;
    default:
      break;
  }
  TWinControl::WndProc(message);
}

}  // namespace tk
