/*
 * Adapts a BrowserHost to the platform-free BrowserEngine. The engine makes its host with itself
 * as the event sink, so the control's events arrive in the private BrowserEventSink overrides.
 * There each variant is turned into a NavValue and handed to the BrowserEngineEvents given at
 * construction, and a handler's changes are written back into the event's arguments. Outgoing
 * navigation arguments go the other way, NavValue to VARIANT, with empty ones passed as null. The
 * page routines run directly against the host.
 */
#include "browser/ole_engine.h"

#include <optional>

#include "browser/ole_navigation.h"
#include "browser/page_routines.h"

namespace browser {

namespace {

// A null argument pointer gives an empty value.
NavValue ValueOf(const VARIANT* v) {
  return v != nullptr ? NavValueFromVariant(*v) : NavValue{};
}

// An empty value is left out of the call.
class OptionalVariant {
 public:
  // The converted variant lives as long as this object, which covers the whole Navigate call; an
  // empty value yields a null pointer, so the host leaves that argument out.
  explicit OptionalVariant(const NavValue& value)
      : variant_(value.Empty() ? std::nullopt : std::optional(VariantFromNavValue(value))) {}
  VARIANT* Get() { return variant_ ? variant_->Get() : nullptr; }

 private:
  std::optional<OleVariant> variant_;
};

// A handler that replaces the URL leaves it in the event's own argument too.
void StoreBack(const NavValue& before, const NavValue& after, VARIANT* target) {
  // Nothing is written when the handler kept the URL or the control gave no argument.
  if (target == nullptr || after == before) return;
  OleVariant replacement = VariantFromNavValue(after);
  // The argument's old value is freed before the replacement's contents are copied over it
  // bitwise.
  VariantClear(target);
  *target = *replacement.Get();
  VariantInit(replacement.Get());  // now owned by the event's argument
}

}  // namespace

// events_ is declared before host_, so it is bound before the host that calls back into this
// object is made.
OleEngine::OleEngine(HWND parent, BrowserEngineEvents& events)
    : events_(events), host_(CreateBrowserHost(parent, *this)) {}

OleEngine::~OleEngine() = default;

void OleEngine::Navigate(const std::wstring& url, const NavigationArgs& args) {
  OptionalVariant flags(args.flags);
  OptionalVariant target(args.targetFrameName);
  OptionalVariant postData(args.postData);
  OptionalVariant headers(args.headers);
  host_->Navigate(url, flags.Get(), target.Get(), postData.Get(), headers.Get());
}

void OleEngine::Stop() {
  host_->Stop();
}

std::wstring OleEngine::LocationURL() {
  return host_->LocationURL();
}

bool OleEngine::Busy() {
  return host_->Busy();
}

void OleEngine::SetVisible(bool visible) {
  host_->SetVisible(visible);
}

void OleEngine::SetBounds(int left, int top, int width, int height) {
  host_->SetBounds(left, top, width, height);
}

void OleEngine::RunScript(const std::wstring& script) {
  browser::RunScript(*host_, script);
}

void OleEngine::HidePageScrollbars() {
  browser::HidePageScrollbars(*host_);
}

std::optional<std::wstring> OleEngine::StyleGamePage() {
  return browser::StyleGamePage(*host_);
}

void OleEngine::BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags,
                                VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                                VARIANT_BOOL* cancel) {
  // given is kept unchanged so that StoreBack can tell whether the handler replaced the URL.
  const NavValue given = ValueOf(url);
  NavValue target = given;
  NavigationArgs args{ValueOf(flags), ValueOf(targetFrameName), ValueOf(postData),
                      ValueOf(headers)};
  // The handler starts from the control's current cancel state; a null cancel pointer counts as
  // not cancelled and is never written.
  bool cancelled = cancel != nullptr && *cancel != VARIANT_FALSE;
  // pDisp passes on only as the frame's identity.
  events_.BeforeNavigate2(pDisp, target, args, cancelled);
  StoreBack(given, target, url);
  // The bool goes back as VARIANT_TRUE or VARIANT_FALSE, the two values the control's flag takes.
  if (cancel != nullptr) *cancel = cancelled ? VARIANT_TRUE : VARIANT_FALSE;
}

void OleEngine::NavigateComplete2(IDispatch* pDisp, VARIANT* url) {
  NavValue value = ValueOf(url);
  events_.NavigateComplete2(pDisp, value);
}

void OleEngine::DocumentComplete(IDispatch* pDisp, VARIANT* url) {
  NavValue value = ValueOf(url);
  events_.DocumentComplete(pDisp, value);
}

void OleEngine::DownloadComplete() {
  events_.DownloadComplete();
}

void OleEngine::ReportException(std::exception_ptr error) noexcept {
  events_.ReportException(std::move(error));
}

}  // namespace browser
