#pragma once
// The toolkit control around the browser engine: a child window that the
// engine fills, with the engine's events as the control's events.

#include <memory>
#include <optional>
#include <string>

#include "browser/browser_engine.h"
#include "toolkit/vocabulary.h"
#if defined(_WIN32)
#include "browser/browser_host.h"
#include "toolkit/com_ptr.h"
#endif
#include "toolkit/win_control.h"

namespace browser {

#if defined(_WIN32)
class OleEngine;
using PlatformEngine = OleEngine;
#else
class WebKitEngine;
using PlatformEngine = WebKitEngine;
#endif

using TBeforeNavigate2Event =
    tk::Event<tk::TObject*, FrameRef, NavValue&, NavValue&, NavValue&, NavValue&, NavValue&, bool&>;
using TNavigateComplete2Event = tk::Event<tk::TObject*, FrameRef, NavValue&>;
using TDocumentCompleteEvent = tk::Event<tk::TObject*, FrameRef, NavValue&>;

class TWebBrowser : public tk::TWinControl, private BrowserEngineEvents {
 public:
  explicit TWebBrowser(tk::TComponent* owner);
  ~TWebBrowser() override;

  // The engine, made with the control's window.
  BrowserEngine& Engine();

  void Navigate(const std::wstring& url) { Engine().Navigate(url); }
  void Navigate(const std::wstring& url, const NavigationArgs& args) {
    Engine().Navigate(url, args);
  }
  void Stop() { Engine().Stop(); }
  std::wstring LocationURL() { return Engine().LocationURL(); }
  bool Busy() { return Engine().Busy(); }
  // The engine's own Visible property, not the window's.
  void PutVisible(bool visible) { Engine().SetVisible(visible); }
  void RunScript(const std::wstring& script) { Engine().RunScript(script); }
  void HidePageScrollbars() { Engine().HidePageScrollbars(); }
  std::optional<std::wstring> StyleGamePage() { return Engine().StyleGamePage(); }

  // The keyboard's way into the page: whether `window` is the engine's or
  // inside it; the page's own dialog keys (IsDialogMessage's answer); and its
  // accelerators, through the in-place object once it has been fetched.
  bool ContainsWindow(tk::TWindowRef window);
  int PageDialogMessage(tk::TMsg& msg);
  bool KeyTranslatorFetched() const;
  void FetchKeyTranslator();
  void TranslateKey(tk::TMsg& msg);

#if defined(_WIN32)
  // The control behind the engine, for what only Windows has.
  BrowserHost& Host();
  HWND BrowserWindow() {
    return Host().WindowHandle();
  }
#endif

  TBeforeNavigate2Event OnBeforeNavigate2;
  TNavigateComplete2Event OnNavigateComplete2;
  TDocumentCompleteEvent OnDocumentComplete;
  tk::TNotifyEvent OnDownloadComplete;

  void SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                         tk::LayoutContext& context) override;

 protected:
#if defined(_WIN32)
  void CreateParams(tk::TCreateParams& params) override;
#endif
  void CreateWnd() override;
  void DestroyWnd() override;
  void BoundsChanged() override;
  void WndProc(tk::TMessage& message) override;

 private:
  void BeforeNavigate2(FrameRef frame, NavValue& url, NavigationArgs& args, bool& cancel) override;
  void NavigateComplete2(FrameRef frame, NavValue& url) override;
  void DocumentComplete(FrameRef frame, NavValue& url) override;
  void DownloadComplete() override;
  void ReportException(std::exception_ptr error) noexcept override;

  std::unique_ptr<PlatformEngine> engine_;
#if defined(_WIN32)
  tk::ComPtr<IOleInPlaceActiveObject> inPlaceObject_;
#endif
};

}  // namespace browser
