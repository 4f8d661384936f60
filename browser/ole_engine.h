#pragma once
// The browser engine on Windows: the control behind BrowserHost (the real
// WebBrowser control, or the scripted stand-in a test program links), with
// its variants turned into navigation values and back, and the page
// routines run as a late-bound walk of its document.

#include <windows.h>

#include <memory>

#include "browser/browser_engine.h"
#include "browser/browser_host.h"

namespace browser {

class OleEngine final : public BrowserEngine, private BrowserEventSink {
 public:
  // The control fills a child of `parent`; raises tk::EOleError when it
  // cannot be made.
  OleEngine(HWND parent, BrowserEngineEvents& events);
  ~OleEngine() override;
  OleEngine(const OleEngine&) = delete;
  OleEngine& operator=(const OleEngine&) = delete;

  using BrowserEngine::Navigate;
  void Navigate(const std::wstring& url, const NavigationArgs& args) override;
  void Stop() override;
  std::wstring LocationURL() override;
  bool Busy() override;
  void SetVisible(bool visible) override;
  void SetBounds(int left, int top, int width, int height) override;
  void RunScript(const std::wstring& script) override;
  void HidePageScrollbars() override;
  std::optional<std::wstring> StyleGamePage() override;

  BrowserHost& Host() { return *host_; }

 private:
  void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags, VARIANT* targetFrameName,
                       VARIANT* postData, VARIANT* headers, VARIANT_BOOL* cancel) override;
  void NavigateComplete2(IDispatch* pDisp, VARIANT* url) override;
  void DocumentComplete(IDispatch* pDisp, VARIANT* url) override;
  void DownloadComplete() override;
  void ReportException(std::exception_ptr error) noexcept override;

  BrowserEngineEvents& events_;
  std::unique_ptr<BrowserHost> host_;
};

}  // namespace browser
