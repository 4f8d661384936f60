#pragma once
// A scripted stand-in for the browser control, for tests that need documents:
// a small world of COM objects (the control's automation object, an HTML
// document with root, body, styles and window) that answers what the system
// asks of a real page and records what is done to it. No control, no HTML
// engine. Every object counts the references it hands out, so a test can see
// that a routine released everything it obtained.

#include <windows.h>

#include <oaidl.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "browser/browser_host.h"
#include "browser/ole_variant.h"
#include "toolkit/handle_owner.h"

namespace browser {

namespace scripted {
class World;
}

// The objects of the scripted world whose properties can be made to fail.
enum class ScriptedPart {
  spAutomation,       // the control's automation object: "document"
  spDocument,         // "compatMode", "documentElement", "body"; body, title, parentWindow
  spDocumentElement,  // "style"; style
  spBody,             // "style"; style
  spRootStyle,        // "overflow", "border", "borderWidth"; border, borderWidth
  spBodyStyle,        // as the root's style
  spWindow,           // execScript
};

// Operations of the control itself that can be made to fail.
enum class ScriptedOperation {
  soNavigate,
  soStop,
  soApplication,
  soDocument,
  soLocationURL,
  soBusy,
  soVisible,
};

// The page a test puts into the stand-in.
struct ScriptedDocument {
  bool html = true;  // false: the document answers IDispatch only
  std::wstring compatMode = L"CSS1Compat";
  bool documentElement = true;
  bool body = true;
  bool rootStyle = true;
  bool bodyStyle = true;
  bool parentWindow = true;
  std::wstring title;
};

// One navigation asked of the stand-in. The four variants are deep copies
// (references followed) and absent when the caller left them out.
struct ScriptedNavigation {
  std::wstring url;
  std::optional<OleVariant> flags;
  std::optional<OleVariant> targetFrameName;
  std::optional<OleVariant> postData;
  std::optional<OleVariant> headers;
};

// One write to a style, by name or through IHTMLStyle, in call order.
struct ScriptedStyleWrite {
  std::wstring name;                  // the property's own spelling
  std::optional<std::wstring> value;  // as text; none for a null string
  bool operator==(const ScriptedStyleWrite&) const = default;
};

struct ScriptedScript {
  std::wstring code;
  std::wstring language;
  bool emptyResultGiven = false;  // a result variant was passed, and it was empty
};

// What a before-navigate handler left in the by-reference arguments.
struct ScriptedBeforeNavigateOutcome {
  OleVariant url;
  bool cancel = false;
};

// One BeforeNavigate2 the stand-in raised into its sink, from a test or from
// its own Navigate, and how many others were still being handled then (1 for
// a navigation that a handler started).
struct ScriptedBeforeNavigateEvent {
  OleVariant url;  // as the event gave it
  int nesting = 0;
};

class ScriptedBrowser : public BrowserHost {
 public:
  // The control's window is a child of `parent` (none when `parent` is null).
  explicit ScriptedBrowser(HWND parent = nullptr, BrowserEventSink* sink = nullptr);
  ScriptedBrowser(const ScriptedBrowser&) = delete;
  ScriptedBrowser& operator=(const ScriptedBrowser&) = delete;
  ~ScriptedBrowser() override;

  // BrowserHost. Navigate raises BeforeNavigate2 into the sink before it
  // returns, as the real control does, so a handler that navigates is
  // entered again from inside itself.
  using BrowserHost::Navigate;
  void Navigate(const std::wstring& url, VARIANT* flags, VARIANT* targetFrameName,
                VARIANT* postData, VARIANT* headers) override;
  void Stop() override;
  tk::ComPtr<IDispatch> ApplicationObject() override;
  tk::ComPtr<IDispatch> Document() override;
  std::wstring LocationURL() override;
  bool Busy() override;
  void SetVisible(bool visible) override;
  tk::ComPtr<IDispatch> AutomationObject() override;
  HWND WindowHandle() override;
  void SetBounds(int left, int top, int width, int height) override;

  // The page. A replaced document's objects stay valid (and counted) for
  // whoever still holds them.
  void SetDocument(const ScriptedDocument& document);
  void ClearDocument();

  // How a read that yields no object answers: VT_EMPTY, VT_NULL or a nil
  // VT_DISPATCH (the default).
  void SetMissingObjectAnswer(VARTYPE type);
  // Reads and writes of `name` on `part`, by name or through the HTML
  // interfaces, fail with `status`; by name with an exception description
  // too when `description` is given.
  void RefuseProperty(ScriptedPart part, const std::wstring& name, HRESULT status,
                      const std::wstring& description = {});
  // `name` is no longer known on `part` (DISP_E_UNKNOWNNAME).
  void ForgetName(ScriptedPart part, const std::wstring& name);
  void RefuseOperation(ScriptedOperation operation, HRESULT status);
  // What execScript returns, and whether it hands back an object as the
  // script's value (a counted reference the caller must release).
  void SetScriptOutcome(HRESULT status, bool objectResult);

  // What the control's Application property answers from now on (a reference
  // is taken); by default, and when null, its automation object.
  void SetApplicationObject(IDispatch* application);

  void SetLocationURL(const std::wstring& url);
  void SetBusy(bool busy);

  // Records.
  const std::vector<ScriptedNavigation>& Navigations() const;
  const std::vector<ScriptedBeforeNavigateEvent>& BeforeNavigateEvents() const;
  int StopCount() const;
  std::optional<bool> Visible() const;  // the last value written
  // Of the current document; empty without one.
  std::vector<ScriptedStyleWrite> StyleWrites(ScriptedPart style) const;
  std::vector<ScriptedScript> Scripts() const;

  // References to the stand-in's objects that are held outside it.
  long LiveReferences() const;
  // Releases beyond the references handed out (each one a fault).
  long OverReleases() const;

  // Events, raised into the sink as the control raises them. A handler's
  // exception goes to the sink's ReportException. The navigation events name
  // the object that navigates: the control itself, or a frame of its page.
  void SetSink(BrowserEventSink* sink);
  ScriptedBeforeNavigateOutcome RaiseBeforeNavigate2(const VARIANT& url, const VARIANT& flags,
                                                     const VARIANT& targetFrameName,
                                                     const VARIANT& postData,
                                                     const VARIANT& headers,
                                                     IDispatch* frame = nullptr);
  void RaiseNavigateComplete2(const std::wstring& url, IDispatch* frame = nullptr);
  void RaiseDocumentComplete(const std::wstring& url);
  void RaiseDownloadComplete();

 private:
  void Check(ScriptedOperation operation) const;
  template <typename Handler>
  void Deliver(Handler&& handler);

  std::unique_ptr<scripted::World> world_;
  BrowserEventSink* sink_;
  tk::WindowHandle window_;
  std::map<ScriptedOperation, HRESULT> refusedOperations_;
  std::vector<ScriptedNavigation> navigations_;
  std::vector<ScriptedBeforeNavigateEvent> beforeNavigateEvents_;
  int beforeNavigateNesting_ = 0;
  int stops_ = 0;
  std::optional<bool> visible_;
  std::wstring locationUrl_;
  tk::ComPtr<IDispatch> application_;
  bool busy_ = false;
};

}  // namespace browser
