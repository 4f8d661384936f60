/*
 * Passes the browser engine's events on to the control's handlers, and lets layout files assign
 * those handlers by name. Each engine callback checks that a handler is assigned, lets a test
 * build fail at that point, and then calls the handler with the control as sender. ReportException
 * receives an exception the engine could not let escape. It rethrows that exception inside the
 * toolkit's guarded call.
 */
#include "browser/web_browser.h"

#include "toolkit/exception.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/fault_points.h"
#include "toolkit/layout_binder.h"
#include "toolkit/property_table.h"

namespace browser {

namespace {

// A test build may make a handler fail as it starts.
void FailIfInjected(const wchar_t* event) {
  // The event's name picks which handler a test makes fail, and it also appears in the exception's
  // message.
  if (tk::FaultInjected(tk::FaultPoint::fpBrowserEvent, event)) {
    throw tk::Exception(std::wstring(L"Injected failure in the ") + event + L" handler");
  }
}

}  // namespace

void TWebBrowser::BeforeNavigate2(FrameRef frame, NavValue& url, NavigationArgs& args,
                                  bool& cancel) {
  // Only an assigned handler can be made to fail, so a test cannot inject a fault into an event
  // that nobody handles.
  if (OnBeforeNavigate2) FailIfInjected(L"BeforeNavigate2");
  // The navigation arguments go out as separate references, so a handler can change them or set
  // cancel.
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
  // This method is noexcept, so the stored exception is rethrown inside CallGuarded, which hands
  // it to the toolkit's exception boundary.
  tk::CallGuarded(this, [&] { std::rethrow_exception(error); });
}

void TWebBrowser::SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                                    tk::LayoutContext& context) {
  // Built once, on first use. It maps each event property a layout may name to the handler field
  // it assigns.
  static const tk::PropertyTable<TWebBrowser> kProperties{
      {L"OnBeforeNavigate2", &tk::property::Handler<&TWebBrowser::OnBeforeNavigate2>},
      {L"OnNavigateComplete2", &tk::property::Handler<&TWebBrowser::OnNavigateComplete2>},
      {L"OnDocumentComplete", &tk::property::Handler<&TWebBrowser::OnDocumentComplete>},
      {L"OnDownloadComplete", &tk::property::Handler<&TWebBrowser::OnDownloadComplete>},
  };
  // Any name not in the table is left to the window control's own properties.
  if (!kProperties.Apply(*this, name, value, context)) {
    tk::TWinControl::SetLayoutProperty(name, value, context);
  }
}

}  // namespace browser
