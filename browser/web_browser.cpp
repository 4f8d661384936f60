#include "browser/web_browser.h"

#include <oleidl.h>

#include "browser/ole_engine.h"

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/fault_points.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"
#include "toolkit/win32/native_message.h"

namespace browser {

namespace {

// A test build may make a handler fail as it starts.
void FailIfInjected(const wchar_t* event) {
  if (tk::FaultInjected(tk::FaultPoint::fpBrowserEvent, event)) {
    throw tk::Exception(std::wstring(L"Injected failure in the ") + event + L" handler");
  }
}

}  // namespace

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

void TWebBrowser::BeforeNavigate2(FrameRef frame, NavValue& url, NavigationArgs& args,
                                  bool& cancel) {
  if (OnBeforeNavigate2) FailIfInjected(L"BeforeNavigate2");
  OnBeforeNavigate2(this, frame, url, args.flags, args.targetFrameName, args.postData, args.headers,
                    cancel);
}

void TWebBrowser::NavigateComplete2(FrameRef frame, NavValue& url) {
  if (OnNavigateComplete2) FailIfInjected(L"NavigateComplete2");
  OnNavigateComplete2(this, frame, url);
}

void TWebBrowser::DocumentComplete(FrameRef frame, NavValue& url) {
  if (OnDocumentComplete) FailIfInjected(L"DocumentComplete");
  OnDocumentComplete(this, frame, url);
}

void TWebBrowser::DownloadComplete() {
  if (OnDownloadComplete) FailIfInjected(L"DownloadComplete");
  OnDownloadComplete(this);
}

void TWebBrowser::ReportException(std::exception_ptr error) noexcept {
  tk::CallGuarded(this, [&] { std::rethrow_exception(error); });
}

void TWebBrowser::SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                                    tk::LayoutContext& context) {
  static const tk::PropertyTable<TWebBrowser> kProperties{
      {L"OnBeforeNavigate2", &tk::property::Handler<&TWebBrowser::OnBeforeNavigate2>},
      {L"OnNavigateComplete2", &tk::property::Handler<&TWebBrowser::OnNavigateComplete2>},
      {L"OnDocumentComplete", &tk::property::Handler<&TWebBrowser::OnDocumentComplete>},
      {L"OnDownloadComplete", &tk::property::Handler<&TWebBrowser::OnDownloadComplete>},
  };
  if (!kProperties.Apply(*this, name, value, context)) {
    tk::TWinControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace browser
