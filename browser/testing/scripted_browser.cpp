/*
 * Implements BrowserHost over a scripted::World of fake COM objects. It records navigations,
 * stops, visibility and BeforeNavigate2 events for tests to inspect. Each control operation first
 * calls Check, so a refused operation throws before it changes anything. Events reach the sink
 * only through Deliver, which catches whatever a handler throws. Navigate raises BeforeNavigate2
 * itself, and beforeNavigateNesting_ records how deeply such events are nested.
 */
#include "browser/testing/scripted_browser.h"

#include <utility>

#include "browser/ole_error.h"
#include "browser/testing/scripted_variants.h"
#include "browser/testing/scripted_world.h"
#include "toolkit/exception.h"

namespace browser {

namespace {

// A null pointer means the caller left the argument out, and it is recorded as absent rather than
// as an empty variant.
std::optional<OleVariant> CopyIfGiven(const VARIANT* value) {
  if (value == nullptr) return std::nullopt;
  return scripted::CopyOf(*value);
}

}  // namespace

ScriptedBrowser::ScriptedBrowser(HWND parent, BrowserEventSink* sink)
    : world_(std::make_unique<scripted::World>()), sink_(sink) {
  // Without a parent there is no window: WindowHandle returns null and SetBounds does nothing.
  if (parent == nullptr) return;
  // A plain child window stands in for the control's own, so that IsChild
  // and IsDialogMessage see a real window inside the form.
  window_.Reset(CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                                nullptr, GetModuleHandleW(nullptr), nullptr));
  if (!window_) {
    // A failed CreateWindowExW is reported as out of resources, with the system message for
    // GetLastError.
    throw tk::EOutOfResources(SystemMessage(HRESULT_FROM_WIN32(GetLastError())));
  }
}

ScriptedBrowser::~ScriptedBrowser() {
  // A reference still held outside would point into freed objects: keep the
  // world alive instead, so a leaking test fails on its count, not a crash.
  if (world_->live > 0) static_cast<void>(world_.release());
}

// For example, after RefuseOperation(soNavigate, E_FAIL), Navigate throws here with E_FAIL, and
// neither a record nor an event follows.
void ScriptedBrowser::Check(ScriptedOperation operation) const {
  const auto refused = refusedOperations_.find(operation);
  if (refused != refusedOperations_.end()) ThrowOleError(refused->second);
}

void ScriptedBrowser::Navigate(const std::wstring& url, VARIANT* flags, VARIANT* targetFrameName,
                               VARIANT* postData, VARIANT* headers) {
  Check(ScriptedOperation::soNavigate);
  // The record is pushed before the event is raised. A handler that navigates again therefore adds
  // its record after this one: the outer navigation first, then the nested one.
  navigations_.push_back({url, CopyIfGiven(flags), CopyIfGiven(targetFrameName),
                          CopyIfGiven(postData), CopyIfGiven(headers)});
  const OleVariant leftOut;
  // Each omitted argument is replaced by the default leftOut variant, which lives until the event
  // returns, so the sink always receives five variants.
  auto given = [&leftOut](const VARIANT* value) -> const VARIANT& {
    return value != nullptr ? *value : *leftOut.Get();
  };
  // The outcome is discarded here; a handler's cancel or rewritten URL does not alter the
  // navigation already recorded.
  RaiseBeforeNavigate2(*OleVariant(url).Get(), given(flags), given(targetFrameName),
                       given(postData), given(headers));
}

void ScriptedBrowser::Stop() {
  Check(ScriptedOperation::soStop);
  ++stops_;
}

tk::ComPtr<IDispatch> ScriptedBrowser::ApplicationObject() {
  Check(ScriptedOperation::soApplication);
  // A non-null object set by SetApplicationObject takes precedence; SetApplicationObject(nullptr)
  // empties application_ and restores this fallback.
  if (application_) return application_;
  return tk::ComPtr<IDispatch>(world_->Automation().Dispatch());
}

void ScriptedBrowser::SetApplicationObject(IDispatch* application) {
  application_ = tk::ComPtr<IDispatch>(application);
}

tk::ComPtr<IDispatch> ScriptedBrowser::Document() {
  Check(ScriptedOperation::soDocument);
  scripted::FakeDocument* document = world_->Document();
  // Returns null when the world has no current document.
  return tk::ComPtr<IDispatch>(document != nullptr ? document->Dispatch() : nullptr);
}

std::wstring ScriptedBrowser::LocationURL() {
  Check(ScriptedOperation::soLocationURL);
  return locationUrl_;
}

bool ScriptedBrowser::Busy() {
  Check(ScriptedOperation::soBusy);
  return busy_;
}

void ScriptedBrowser::SetVisible(bool visible) {
  Check(ScriptedOperation::soVisible);
  visible_ = visible;
}

tk::ComPtr<IDispatch> ScriptedBrowser::AutomationObject() {
  return tk::ComPtr<IDispatch>(world_->Automation().Dispatch());
}

HWND ScriptedBrowser::WindowHandle() {
  return window_.Get();
}

void ScriptedBrowser::SetBounds(int left, int top, int width, int height) {
  if (window_) MoveWindow(window_.Get(), left, top, width, height, TRUE);
}

void ScriptedBrowser::SetDocument(const ScriptedDocument& document) {
  world_->SetDocument(document);
}

void ScriptedBrowser::ClearDocument() {
  world_->ClearDocument();
}

void ScriptedBrowser::SetMissingObjectAnswer(VARTYPE type) {
  world_->missingObject = type;
}

void ScriptedBrowser::RefuseProperty(ScriptedPart part, const std::wstring& name, HRESULT status,
                                     const std::wstring& description) {
  world_->Refuse(part, name, {status, description});
}

void ScriptedBrowser::ForgetName(ScriptedPart part, const std::wstring& name) {
  world_->Forget(part, name);
}

void ScriptedBrowser::RefuseOperation(ScriptedOperation operation, HRESULT status) {
  refusedOperations_.insert_or_assign(operation, status);
}

void ScriptedBrowser::SetScriptOutcome(HRESULT status, bool objectResult) {
  world_->scriptStatus = status;
  world_->scriptObjectResult = objectResult;
}

void ScriptedBrowser::SetLocationURL(const std::wstring& url) {
  locationUrl_ = url;
}

void ScriptedBrowser::SetBusy(bool busy) {
  busy_ = busy;
}

const std::vector<ScriptedNavigation>& ScriptedBrowser::Navigations() const {
  return navigations_;
}

const std::vector<ScriptedBeforeNavigateEvent>& ScriptedBrowser::BeforeNavigateEvents() const {
  return beforeNavigateEvents_;
}

int ScriptedBrowser::StopCount() const {
  return stops_;
}

std::optional<bool> ScriptedBrowser::Visible() const {
  return visible_;
}

std::vector<ScriptedStyleWrite> ScriptedBrowser::StyleWrites(ScriptedPart style) const {
  const scripted::Page* page = world_->CurrentPage();
  if (page == nullptr) return {};
  const scripted::FakeStyle* fake = nullptr;
  // Only the two style parts have write records; any other ScriptedPart gives an empty list.
  if (style == ScriptedPart::spRootStyle) fake = page->rootStyle.get();
  if (style == ScriptedPart::spBodyStyle) fake = page->bodyStyle.get();
  if (fake == nullptr) return {};
  return fake->Writes();
}

std::vector<ScriptedScript> ScriptedBrowser::Scripts() const {
  const scripted::Page* page = world_->CurrentPage();
  // A page built without parentWindow has no window, so it has no scripts to report.
  if (page == nullptr || !page->window) return {};
  return page->window->Scripts();
}

long ScriptedBrowser::LiveReferences() const {
  return world_->live;
}

long ScriptedBrowser::OverReleases() const {
  return world_->overReleases;
}

void ScriptedBrowser::SetSink(BrowserEventSink* sink) {
  sink_ = sink;
}

template <typename Handler>
void ScriptedBrowser::Deliver(Handler&& handler) {
  if (sink_ == nullptr) return;
  // As at the real control's COM boundary: nothing a handler throws passes
  // back into the control.
  try {
    std::forward<Handler>(handler)(*sink_);
  } catch (...) {
    // The exception travels as an exception_ptr, so the sink can rethrow it or inspect it later.
    sink_->ReportException(std::current_exception());
  }
}

ScriptedBeforeNavigateOutcome ScriptedBrowser::RaiseBeforeNavigate2(
    const VARIANT& url, const VARIANT& flags, const VARIANT& targetFrameName,
    const VARIANT& postData, const VARIANT& headers, IDispatch* frame) {
  // Each argument is copied, so a handler that writes through the by-reference pointers changes
  // these copies and never the caller's variants; the URL copy is returned as the outcome.
  ScriptedBeforeNavigateOutcome outcome{scripted::CopyOf(url), false};
  OleVariant flagsArg = scripted::CopyOf(flags);
  OleVariant targetArg = scripted::CopyOf(targetFrameName);
  OleVariant postDataArg = scripted::CopyOf(postData);
  OleVariant headersArg = scripted::CopyOf(headers);
  VARIANT_BOOL cancel = VARIANT_FALSE;
  // Without a frame, the event names the control's automation object as the navigator.
  IDispatch* navigating = frame != nullptr ? frame : world_->Automation().Dispatch();
  if (sink_ != nullptr) {
    // The nesting is captured before it is incremented. A top-level event records 0, and a
    // Navigate called from inside its handler records 1.
    beforeNavigateEvents_.push_back({scripted::CopyOf(url), beforeNavigateNesting_});
  }
  // Deliver lets nothing out, so the count always comes down again.
  ++beforeNavigateNesting_;
  Deliver([&](BrowserEventSink& sink) {
    sink.BeforeNavigate2(navigating, outcome.url.Get(), flagsArg.Get(), targetArg.Get(),
                         postDataArg.Get(), headersArg.Get(), &cancel);
  });
  // Deliver catches everything, so this decrement is always reached and the count returns to its
  // earlier value.
  --beforeNavigateNesting_;
  // Any non-zero VARIANT_BOOL counts as a cancel, not just VARIANT_TRUE.
  outcome.cancel = cancel != VARIANT_FALSE;
  return outcome;
}

void ScriptedBrowser::RaiseNavigateComplete2(const std::wstring& url, IDispatch* frame) {
  OleVariant urlArg(url);
  IDispatch* navigating = frame != nullptr ? frame : world_->Automation().Dispatch();
  Deliver([&](BrowserEventSink& sink) { sink.NavigateComplete2(navigating, urlArg.Get()); });
}

void ScriptedBrowser::RaiseDocumentComplete(const std::wstring& url) {
  OleVariant urlArg(url);
  IDispatch* control = world_->Automation().Dispatch();
  Deliver([&](BrowserEventSink& sink) { sink.DocumentComplete(control, urlArg.Get()); });
}

void ScriptedBrowser::RaiseDownloadComplete() {
  Deliver([](BrowserEventSink& sink) { sink.DownloadComplete(); });
}

}  // namespace browser
