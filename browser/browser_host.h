#pragma once
// The embedded browser control as the system uses it: every operation,
// property and event the windows rely on, behind one interface with two
// implementations, the real WebBrowser control hosted through OLE and a
// scripted stand-in for tests that need documents (browser/testing/).

#include <oaidl.h>
#include <windows.h>

#include <exception>
#include <memory>
#include <string>

#include "toolkit/com_ptr.h"

namespace browser {

// Receives the control's events on the user-interface thread. A handler may
// throw: the host catches it at the COM boundary and hands it to
// ReportException, which takes it to the application's error display and
// cannot throw itself.
class BrowserEventSink {
 public:
  virtual ~BrowserEventSink() = default;
  virtual void BeforeNavigate2(IDispatch* pDisp, VARIANT* url, VARIANT* flags,
                               VARIANT* targetFrameName, VARIANT* postData, VARIANT* headers,
                               VARIANT_BOOL* cancel) = 0;
  virtual void NavigateComplete2(IDispatch* pDisp, VARIANT* url) = 0;
  virtual void DocumentComplete(IDispatch* pDisp, VARIANT* url) = 0;
  virtual void DownloadComplete() = 0;
  virtual void ReportException(std::exception_ptr error) noexcept = 0;
};

// Every operation raises tk::EOleError (toolkit/exception.h) when the control
// reports failure. Returned references belong to the caller.
class BrowserHost {
 public:
  virtual ~BrowserHost() = default;

  // The four optional arguments left out.
  void Navigate(const std::wstring& url) { Navigate(url, nullptr, nullptr, nullptr, nullptr); }
  // Full navigation: the four variants are passed on unchanged; a null one is
  // left out.
  virtual void Navigate(const std::wstring& url, VARIANT* flags, VARIANT* targetFrameName,
                        VARIANT* postData, VARIANT* headers) = 0;
  virtual void Stop() = 0;

  virtual tk::ComPtr<IDispatch> ApplicationObject() = 0;  // dispatch id 200
  virtual tk::ComPtr<IDispatch> Document() = 0;           // 203; empty when there is none
  virtual std::wstring LocationURL() = 0;                 // 211
  virtual bool Busy() = 0;                                // 212
  virtual void SetVisible(bool visible) = 0;              // 402

  // The control's automation object, for late-bound access by name.
  virtual tk::ComPtr<IDispatch> AutomationObject() = 0;
  // The control's own window, for IsDialogMessage and IsChild.
  virtual HWND WindowHandle() = 0;

  // Placement inside the parent window, in the parent's client coordinates.
  virtual void SetBounds(int left, int top, int width, int height) = 0;
};

}  // namespace browser

namespace browser {

// The engine a program links decides what this makes: the real control
// (ole_browser_factory.cpp) or the scripted stand-in of test programs
// (testing/scripted_browser_factory.cpp).
std::unique_ptr<BrowserHost> CreateBrowserHost(HWND parent, BrowserEventSink& sink);

}  // namespace browser
