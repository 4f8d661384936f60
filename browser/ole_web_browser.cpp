// The browser control on Windows: the WebBrowser control (or its scripted
// stand-in) in a child window, and the keyboard's way into it.
#include <oleidl.h>

#include "browser/ole_engine.h"
#include "browser/web_browser.h"
#include "toolkit/win32/native_message.h"

namespace browser {

TWebBrowser::TWebBrowser(tk::TComponent* owner) : tk::TWinControl(owner) {
  SetBounds(0, 0, 300, 150);
}

TWebBrowser::~TWebBrowser() {
  // The engine goes before its window.
  inPlaceObject_.Reset();
  engine_.reset();
}

BrowserEngine& TWebBrowser::Engine() {
  Handle();  // making the window makes the engine
  return *engine_;
}

BrowserHost& TWebBrowser::Host() {
  Handle();
  return engine_->Host();
}

bool TWebBrowser::ContainsWindow(tk::TWindowRef window) {
  return window != nullptr && HandleAllocated() &&
         IsChild(Handle(), static_cast<HWND>(window)) != FALSE;
}

int TWebBrowser::PageDialogMessage(tk::TMsg& msg) {
  MSG native{};
  tk::ToNativeMsg(msg, native);
  const int result = IsDialogMessageA(BrowserWindow(), &native);
  msg = tk::FromNativeMsg(native);
  return result;
}

bool TWebBrowser::KeyTranslatorFetched() const {
  return static_cast<bool>(inPlaceObject_);
}

void TWebBrowser::FetchKeyTranslator() {
  const tk::ComPtr<IDispatch> application = Host().ApplicationObject();
  inPlaceObject_ = application.As<IOleInPlaceActiveObject>(__uuidof(IOleInPlaceActiveObject));
}

void TWebBrowser::TranslateKey(tk::TMsg& msg) {
  if (!inPlaceObject_) return;
  MSG native{};
  tk::ToNativeMsg(msg, native);
  inPlaceObject_->TranslateAccelerator(&native);
  msg = tk::FromNativeMsg(native);
}

void TWebBrowser::CreateParams(tk::TCreateParams& params) {
  tk::TWinControl::CreateParams(params);
  params.ClassName = L"TkBrowserSite";
}

void TWebBrowser::CreateWnd() {
  tk::TWinControl::CreateWnd();
  engine_ = std::make_unique<OleEngine>(Handle(), static_cast<BrowserEngineEvents&>(*this));
  engine_->SetBounds(0, 0, Width(), Height());
}

void TWebBrowser::DestroyWnd() {
  inPlaceObject_.Reset();
  engine_.reset();
  tk::TWinControl::DestroyWnd();
}

void TWebBrowser::BoundsChanged() {
  if (engine_) engine_->SetBounds(0, 0, Width(), Height());
}

void TWebBrowser::WndProc(tk::TMessage& message) {
  if (message.Msg == WM_SETFOCUS && engine_) {
    // Focus belongs to the engine's own window inside this one.
    if (HWND inner = engine_->Host().WindowHandle()) ::SetFocus(inner);
    return;
  }
  tk::TWinControl::WndProc(message);
}

}  // namespace browser
