#pragma once
// The DWebBrowserEvents2 sink: the control's events, unpacked from their
// dispatch parameters and handed to a BrowserEventSink.

#include <oaidl.h>
#include <windows.h>

#include <atomic>

#include "browser/browser_host.h"
#include "toolkit/com_ptr.h"

namespace browser {

class OleBrowserEvents final : public IDispatch {
 public:
  static tk::ComPtr<OleBrowserEvents> Create(BrowserEventSink& sink);

  // After this no event reaches the sink, even if the control still holds
  // the sink object.
  void Disconnect() noexcept { sink_ = nullptr; }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;
  ULONG STDMETHODCALLTYPE AddRef() noexcept override;
  ULONG STDMETHODCALLTYPE Release() noexcept override;
  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale,
                                        ITypeInfo** info) noexcept override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                          DISPID* ids) noexcept override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argError) noexcept override;

 private:
  explicit OleBrowserEvents(BrowserEventSink& sink) : sink_(&sink) {}
  ~OleBrowserEvents() = default;

  void Dispatch(DISPID id, DISPPARAMS& params);

  std::atomic<ULONG> refs_{1};
  BrowserEventSink* sink_;
};

}  // namespace browser
