/*
 * Hosts the WebBrowser control as an in-place OLE object in a parent window and reaches its
 * properties through IWebBrowser2's IDispatch. The constructor goes in a fixed order: create, set
 * the client site, activate in place, query the interfaces, connect the events. Each step it
 * completes is recorded in a flag or the cookie, so TearDown, which runs on construction failure
 * and in the destructor, undoes only what was done. Properties are read and written by dispatch id
 * through GetProperty and PutProperty.
 */
#include "browser/ole_browser_host.h"

#include <exdispid.h>

#include <utility>

#include "browser/ole_error.h"
#include "toolkit/exception.h"
#include "toolkit/fault_points.h"

namespace browser {

namespace {

// These match the dispatch ids that BrowserHost lists beside each property.
constexpr DISPID kApplication = 200;
constexpr DISPID kDocument = 203;
constexpr DISPID kLocationUrl = 211;
constexpr DISPID kBusy = 212;
constexpr DISPID kVisible = 402;

// If GetClientRect fails, the rectangle stays all zeros and the control starts with no size until
// SetBounds.
RECT ClientBounds(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

// An object-valued property: empty for VT_EMPTY, VT_NULL or a null object.
tk::ComPtr<IDispatch> ToDispatch(OleVariant& value) {
  if (value.Type() == VT_EMPTY || value.Type() == VT_NULL) return {};
  if ((value.Type() == VT_DISPATCH && V_DISPATCH(value.Get()) == nullptr) ||
      (value.Type() == VT_UNKNOWN && V_UNKNOWN(value.Get()) == nullptr)) {
    return {};
  }
  // Any other value is converted in place: a VT_UNKNOWN is asked for IDispatch, and a value with
  // no object form, such as a number, makes OleCheck raise.
  OleCheck(VariantChangeType(value.Get(), value.Get(), 0, VT_DISPATCH));
  return tk::ComPtr<IDispatch>(V_DISPATCH(value.Get()));
}

}  // namespace

OleBrowserHost::OleBrowserHost(HWND parent, BrowserEventSink& sink)
    : parent_(parent),
      site_(OleSite::Create(parent, ClientBounds(parent))),
      events_(OleBrowserEvents::Create(sink)) {
  // A throwing constructor never runs the destructor, so everything in this block is undone by the
  // catch below before the error goes on.
  try {
    OleCheck(CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IOleObject),
                              object_.PutVoid()));
    OleCheck(object_->SetClientSite(static_cast<IOleClientSite*>(site_.Get())));
    // This is set only after success, so TearDown detaches a site only when one was attached.
    siteSet_ = true;

    RECT bounds = site_->Bounds();
    OleCheck(object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr,
                             static_cast<IOleClientSite*>(site_.Get()), 0, parent_, &bounds));
    active_ = true;

    OleCheck(object_->QueryInterface(IID_IWebBrowser2, browser_.PutVoid()));
    OleCheck(object_->QueryInterface(__uuidof(IOleInPlaceObject), inPlace_.PutVoid()));

    tk::ComPtr<IConnectionPointContainer> container;
    OleCheck(object_->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()));
    OleCheck(container->FindConnectionPoint(DIID_DWebBrowserEvents2, connection_.Put()));
    // From here the control's events reach events_; the cookie stays 0 unless Advise succeeds.
    OleCheck(connection_->Advise(static_cast<IDispatch*>(events_.Get()), &cookie_));
  } catch (...) {
    TearDown();
    throw;
  }
}

OleBrowserHost::~OleBrowserHost() {
  TearDown();
}

void OleBrowserHost::TearDown() noexcept {
  // Whatever the control still sends from here on goes nowhere.
  if (events_) events_->Disconnect();
  // A cookie of 0 means nothing was advised, so there is nothing to unadvise.
  if (connection_ && cookie_ != 0) connection_->Unadvise(cookie_);
  cookie_ = 0;
  connection_.Reset();
  if (inPlace_ && active_) inPlace_->InPlaceDeactivate();
  active_ = false;
  if (object_ && siteSet_) object_->SetClientSite(nullptr);
  siteSet_ = false;
  if (object_) object_->Close(OLECLOSE_NOSAVE);
  inPlace_.Reset();
  browser_.Reset();
  object_.Reset();
}

void OleBrowserHost::Navigate(const std::wstring& url, VARIANT* flags, VARIANT* targetFrameName,
                              VARIANT* postData, VARIANT* headers) {
  // target holds the BSTR for the length of the call.
  const OleBstr target(url);
  // When the fpNavigate fault point is on, E_ACCESSDENIED stands in for the call and the control
  // is never reached, so the failure path can be run on demand.
  const HRESULT hr =
      tk::FaultInjected(tk::FaultPoint::fpNavigate)
          ? E_ACCESSDENIED
          : browser_->Navigate(target.Get(), flags, targetFrameName, postData, headers);
  OleCheck(hr, browser_.Get(), IID_IWebBrowser2);
}

void OleBrowserHost::Stop() {
  OleCheck(browser_->Stop(), browser_.Get(), IID_IWebBrowser2);
}

tk::ComPtr<IDispatch> OleBrowserHost::ApplicationObject() {
  OleVariant value = GetProperty(kApplication);
  return ToDispatch(value);
}

tk::ComPtr<IDispatch> OleBrowserHost::Document() {
  OleVariant value = GetProperty(kDocument);
  return ToDispatch(value);
}

std::wstring OleBrowserHost::LocationURL() {
  const OleVariant value = GetProperty(kLocationUrl);
  return VariantToString(*value.Get());
}

bool OleBrowserHost::Busy() {
  OleVariant value = GetProperty(kBusy);
  // The value is coerced in place so that any convertible form is accepted; after that, anything
  // but VARIANT_FALSE reads as busy.
  OleCheck(VariantChangeType(value.Get(), value.Get(), 0, VT_BOOL));
  return V_BOOL(value.Get()) != VARIANT_FALSE;
}

void OleBrowserHost::SetVisible(bool visible) {
  OleVariant value = OleVariant::FromBool(visible);
  PutProperty(kVisible, *value.Get());
}

tk::ComPtr<IDispatch> OleBrowserHost::AutomationObject() {
  tk::ComPtr<IDispatch> automation;
  OleCheck(browser_->QueryInterface(__uuidof(IDispatch), automation.PutVoid()));
  return automation;
}

HWND OleBrowserHost::WindowHandle() {
  HWND window = nullptr;
  OleCheck(inPlace_->GetWindow(&window));
  return window;
}

void OleBrowserHost::SetBounds(int left, int top, int width, int height) {
  // Width and height become right and bottom: 10, 20, 300, 200 gives {10, 20, 310, 220}.
  const RECT bounds{left, top, left + width, top + height};
  // The site is told first so that its Bounds agree with the control's; the same rectangle serves
  // as both position and clip.
  site_->SetBounds(bounds);
  OleCheck(inPlace_->SetObjectRects(&bounds, &bounds));
}

OleVariant OleBrowserHost::GetProperty(DISPID id) {
  DISPPARAMS none{};
  OleVariant result;
  EXCEPINFO info{};
  // The read uses DISPATCH_PROPERTYGET only, with no arguments.
  const HRESULT hr = browser_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET,
                                      &none, result.Put(), &info, nullptr);
  if (FAILED(hr)) ThrowInvokeError(hr, info);
  return result;
}

void OleBrowserHost::PutProperty(DISPID id, VARIANT& value) {
  // Automation takes a put's value as the single argument named DISPID_PROPERTYPUT.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &named, 1, 1};
  EXCEPINFO info{};
  const HRESULT hr = browser_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                      &params, nullptr, &info, nullptr);
  if (FAILED(hr)) ThrowInvokeError(hr, info);
}

}  // namespace browser
