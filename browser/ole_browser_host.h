#pragma once
// The operating system's WebBrowser control, hosted through OLE in a child
// window of a form and in-place activated there.

#include <exdisp.h>
#include <ocidl.h>
#include <oleidl.h>
#include <windows.h>

#include "browser/browser_host.h"
#include "browser/ole_events.h"
#include "browser/ole_site.h"
#include "browser/ole_variant.h"
#include "toolkit/com_ptr.h"

namespace browser {

// Needs OLE initialised on the calling thread, which must be the thread that
// runs `parent`'s message loop. The control fills `parent`'s client area until
// SetBounds says otherwise. Construction raises tk::EOleError when the control
// cannot be created or activated.
class OleBrowserHost final : public BrowserHost {
 public:
  OleBrowserHost(HWND parent, BrowserEventSink& sink);
  ~OleBrowserHost() override;
  OleBrowserHost(const OleBrowserHost&) = delete;
  OleBrowserHost& operator=(const OleBrowserHost&) = delete;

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

 private:
  OleVariant GetProperty(DISPID id);
  void PutProperty(DISPID id, VARIANT& value);
  // Undoes whatever construction got done, in reverse; never throws.
  void TearDown() noexcept;

  HWND parent_;
  tk::ComPtr<OleSite> site_;
  tk::ComPtr<OleBrowserEvents> events_;
  tk::ComPtr<IOleObject> object_;
  tk::ComPtr<IWebBrowser2> browser_;
  tk::ComPtr<IOleInPlaceObject> inPlace_;
  tk::ComPtr<IConnectionPoint> connection_;
  DWORD cookie_ = 0;
  bool siteSet_ = false;
  bool active_ = false;
};

}  // namespace browser
