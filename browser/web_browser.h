#pragma once
// The toolkit control around the browser engine: a child window that the
// engine fills, with the engine's events as the control's events.

#include "browser/browser_host.h"
#include "toolkit/controls.h"

namespace browser {

using TBeforeNavigate2Event = tk::Event<tk::TObject*, IDispatch*, VARIANT*, VARIANT*, VARIANT*,
                                        VARIANT*, VARIANT*, VARIANT_BOOL*>;
using TNavigateComplete2Event = tk::Event<tk::TObject*, IDispatch*, VARIANT*>;
using TDocumentCompleteEvent = tk::Event<tk::TObject*, IDispatch*, VARIANT*>;

class TWebBrowser : public tk::TWinControl, private BrowserEventSink {
 public:
  explicit TWebBrowser(tk::TComponent* owner);
  ~TWebBrowser() override;

  // The engine, made with the control's window.
  BrowserHost& Host();

  void Navigate(const std::wstring& url) { Host().Navigate(url); }
  void Navigate(const std::wstring& url, VARIANT* flags, VARIANT* targetFrameName,
                VARIANT* postData, VARIANT* headers) {
    Host().Navigate(url, flags, targetFrameName, postData, headers);
  }
  void Stop() { Host().Stop(); }
  tk::ComPtr<IDispatch> ApplicationObject() { return Host().ApplicationObject(); }
  tk::ComPtr<IDispatch> Document() { return Host().Document(); }
  std::wstring LocationURL() { return Host().LocationURL(); }
  bool Busy() { return Host().Busy(); }
  // The control's own Visible property (dispatch id 402), not the window's.
  void PutVisible(bool visible) { Host().SetVisible(visible); }
  tk::ComPtr<IDispatch> AutomationObject() { return Host().AutomationObject(); }
  HWND BrowserWindow() { return Host().WindowHandle(); }

  TBeforeNavigate2Event OnBeforeNavigate2;
  TNavigateComplete2Event OnNavigateComplete2;
  TDocumentCompleteEvent OnDocumentComplete;
  tk::TNotifyEvent OnDownloadComplete;

  void SetLayoutProperty(const std::wstring& name, const tk::LayoutValue& value,
                         tk::LayoutContext& context) override;

 protected:
  void CreateParams(tk::TCreateParams& params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  void BoundsChanged() override;
  void WndProc(tk::TMessage& message) override;

 private:
  void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                       VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override;
  void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override;
  void DocumentComplete(IDispatch* pDisp, VARIANT* url) override;
  void DownloadComplete() override;
  void ReportException(std::exception_ptr error) noexcept override;

  std::unique_ptr<BrowserHost> host_;
};

}  // namespace browser
