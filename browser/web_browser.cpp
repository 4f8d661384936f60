#include "browser/web_browser.h"

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/fault_points.h"
#include "toolkit/layout.h"
#include "toolkit/property_table.h"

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
  host_.reset();
}

BrowserHost& TWebBrowser::Host() {
  Handle();  // making the window makes the engine
  return *host_;
}

void TWebBrowser::CreateParams(tk::TCreateParams& params) {
  tk::TWinControl::CreateParams(params);
  params.ClassName = L"TkBrowserSite";
}

void TWebBrowser::CreateWnd() {
  tk::TWinControl::CreateWnd();
  host_ = CreateBrowserHost(Handle(), *this);
  host_->SetBounds(0, 0, Width(), Height());
}

void TWebBrowser::DestroyWnd() {
  host_.reset();
  tk::TWinControl::DestroyWnd();
}

void TWebBrowser::BoundsChanged() {
  if (host_) host_->SetBounds(0, 0, Width(), Height());
}

void TWebBrowser::WndProc(tk::TMessage& message) {
  if (message.Msg == WM_SETFOCUS && host_) {
    // Focus belongs to the engine's own window inside this one.
    if (HWND inner = host_->WindowHandle()) ::SetFocus(inner);
    return;
  }
  tk::TWinControl::WndProc(message);
}

void TWebBrowser::BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags,
                                  VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                                  VARIANT_BOOL* cancel) {
  if (OnBeforeNavigate2) FailIfInjected(L"BeforeNavigate2");
  OnBeforeNavigate2(this, pDisp, url, flags, targetFrameName, postData, headers, cancel);
}

void TWebBrowser::NavigateComplete2(IDispatch* pDisp, VARIANT* url) {
  if (OnNavigateComplete2) FailIfInjected(L"NavigateComplete2");
  OnNavigateComplete2(this, pDisp, url);
}

void TWebBrowser::DocumentComplete(IDispatch* pDisp, VARIANT* url) {
  if (OnDocumentComplete) FailIfInjected(L"DocumentComplete");
  OnDocumentComplete(this, pDisp, url);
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
