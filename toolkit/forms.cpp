#include "toolkit/forms.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/exception.h"

namespace tk {

namespace {

TBorderStyle BorderStyleFromIdent(const std::wstring& name) {
  if (name == L"bsNone") return bsNone;
  if (name == L"bsSingle") return bsSingle;
  if (name == L"bsSizeable") return bsSizeable;
  if (name == L"bsDialog") return bsDialog;
  throw Exception(L"Layout error: unknown border style " + name);
}

TPosition PositionFromIdent(const std::wstring& name) {
  if (name == L"poDesigned") return poDesigned;
  if (name == L"poScreenCenter") return poScreenCenter;
  throw Exception(L"Layout error: unknown position " + name);
}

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

DWORD ExStyleFor(TBorderStyle border) {
  return border == bsDialog ? WS_EX_DLGMODALFRAME : 0;
}

struct DisabledWindows {
  DWORD threadId;
  HWND keep;
  std::vector<HWND> windows;
};

BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) {
  auto* state = reinterpret_cast<DisabledWindows*>(param);
  if (hwnd != state->keep && IsWindowVisible(hwnd) != FALSE && IsWindowEnabled(hwnd) != FALSE) {
    EnableWindow(hwnd, FALSE);
    state->windows.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace

std::vector<uint8_t> ModuleResources::Load(const std::wstring& name) const {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC info = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (info == nullptr) throw Exception(L"Resource " + name + L" not found");
  HGLOBAL data = LoadResource(module, info);
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  DWORD size = SizeofResource(module, info);
  if (bytes == nullptr) throw Exception(L"Resource " + name + L" cannot be read");
  const auto* begin = static_cast<const uint8_t*>(bytes);
  return {begin, begin + size};
}

TForm::TForm(TComponent* owner) : TWinControl(owner) {
  SetVisible(false);
  Font().Name = L"Tahoma";
  Font().Height = -11;
}

TForm::~TForm() = default;

void TForm::LoadLayout(const std::wstring& resourceName, LayoutBinder& binder) {
  ModuleResources resources;
  std::vector<uint8_t> text = resources.Load(resourceName);
  LoadLayout(ParseLayout(std::string_view(reinterpret_cast<const char*>(text.data()), text.size())),
             binder, resources);
}

void TForm::LoadLayout(const LayoutObject& layout, LayoutBinder& binder,
                       const ResourceSource& resources) {
  RegisterStandardClasses(binder);
  SetName(layout.name);
  binder.Build(*this, layout, resources);
  CreateHandleTree();
}

void TForm::SetLayoutProperty(const std::wstring& name, const LayoutValue& value,
                              LayoutContext& context) {
  if (name == L"BorderStyle") {
    BorderStyle = BorderStyleFromIdent(value.AsIdentifier());
  } else if (name == L"Position") {
    Position = PositionFromIdent(value.AsIdentifier());
  } else if (name == L"TransparentColor") {
    TransparentColor = value.AsBoolean();
  } else if (name == L"TransparentColorValue") {
    auto color = ColorFromIdent(value.AsIdentifier());
    if (!color) throw Exception(L"Layout error: unknown colour " + value.AsIdentifier());
    TransparentColorValue = *color;
  } else if (name == L"ClientWidth") {
    SetClientSize(value.AsInteger(), ClientHeight());
  } else if (name == L"ClientHeight") {
    SetClientSize(ClientWidth(), value.AsInteger());
  } else if (name == L"Constraints.MinWidth") {
    MinWidth = value.AsInteger();
  } else if (name == L"Constraints.MinHeight") {
    MinHeight = value.AsInteger();
  } else if (name == L"Visible") {
    visibleAtCreation_ = value.AsBoolean();
  } else if (name == L"OnCreate") {
    OnCreate = context.Handler<TNotifyEvent>(value);
  } else {
    TWinControl::SetLayoutProperty(name, value, context);
  }
}

void TForm::SetClientSize(int width, int height) {
  SIZE frame = FrameSize();
  SetBounds(Left(), Top(), width + frame.cx, height + frame.cy);
}

SIZE TForm::FrameSize() const {
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, StyleFor(BorderStyle), FALSE, ExStyleFor(BorderStyle));
  return {r.right - r.left, r.bottom - r.top};
}

int TForm::ClientWidth() const {
  if (HandleAllocated()) return TWinControl::ClientWidth();
  return std::max(0, Width() - static_cast<int>(FrameSize().cx));
}

int TForm::ClientHeight() const {
  if (HandleAllocated()) return TWinControl::ClientHeight();
  return std::max(0, Height() - static_cast<int>(FrameSize().cy));
}

void TForm::SetBounds(int left, int top, int width, int height) {
  ApplyConstraints(width, height);
  TWinControl::SetBounds(left, top, width, height);
}

void TForm::ApplyConstraints(int& width, int& height) const {
  width = std::max(width, MinWidth);
  height = std::max(height, MinHeight);
}

void TForm::CreateParams(TCreateParams& params) {
  TWinControl::CreateParams(params);
  params.ClassName = L"TkForm";
  params.Style = StyleFor(BorderStyle) | WS_CLIPCHILDREN;
  params.ExStyle = ExStyleFor(BorderStyle);
  if (TransparentColor) params.ExStyle |= WS_EX_LAYERED;
  if (Application != nullptr && Application->MainForm() == this) {
    if (Application->MainFormOnTaskBar) params.ExStyle |= WS_EX_APPWINDOW;
  } else if (Application != nullptr && Application->MainForm() != nullptr) {
    // Other forms stay above the main one, as the toolkit's forms do.
    params.WndParent = Application->MainForm()->Handle();
  }
}

void TForm::CreateWnd() {
  TWinControl::CreateWnd();
  if (TransparentColor) {
    SetLayeredWindowAttributes(Handle(), ColorToRGB(TransparentColorValue), 0, LWA_COLORKEY);
  }
}

void TForm::SetVisible(bool visible) {
  TWinControl::SetVisible(visible);
  if (!HandleAllocated()) return;
  if (visible) {
    if (!shownOnce_ && Position == poScreenCenter) CenterOnScreen();
    shownOnce_ = true;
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
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  SetBounds((screenWidth - Width()) / 2, (screenHeight - Height()) / 2, Width(), Height());
}

void TForm::Close() {
  if (Application != nullptr && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (inModalLoop_) ModalResult = mrCancel;
  Hide();
}

int TForm::ShowModal() {
  ModalResult = mrNone;
  DisabledWindows disabled{GetCurrentThreadId(), Handle(), {}};
  EnumThreadWindows(disabled.threadId, &DisableOne, reinterpret_cast<LPARAM>(&disabled));
  inModalLoop_ = true;
  Show();
  bool quit = false;
  while (ModalResult == mrNone && Visible()) {
    if (Application == nullptr) break;
    if (!Application->ProcessMessage()) WaitMessage();
    if (Application->Terminated()) {
      quit = true;
      break;
    }
  }
  inModalLoop_ = false;
  for (HWND hwnd : disabled.windows) EnableWindow(hwnd, TRUE);
  Hide();
  if (quit) PostQuitMessage(0);
  int result = ModalResult == mrNone ? mrCancel : ModalResult;
  return result;
}

void TForm::SetFocusedControl(TWinControl* control) {
  if (control != nullptr && control->HandleAllocated()) control->SetFocus();
}

void TForm::DoCreate() {
  try {
    OnCreate(this);
  } catch (...) {
    if (Application != nullptr) Application->HandleException(this);
  }
}

void TForm::WndProc(TMessage& message) {
  switch (message.Msg) {
    case WM_CLOSE:
      Close();
      return;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
      info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, MinWidth);
      info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, MinHeight);
      return;
    }
    case WM_WINDOWPOSCHANGING: {
      // The limits hold for every change of size, the program's own included.
      auto* pos = reinterpret_cast<WINDOWPOS*>(message.LParam);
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
