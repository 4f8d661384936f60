/*
 * Receives the WebBrowser control's DWebBrowserEvents2 calls through IDispatch::Invoke and turns
 * them into typed calls on a BrowserEventSink. Invoke keeps only four DISPIDs, checks that each
 * has enough arguments, and passes the parameters to Dispatch. Dispatch unpacks them with Arg,
 * which reverses the argument order, and with VariantArg, DispatchArg and BoolRefArg, which follow
 * by-reference variants. The object has an atomic reference count that starts at 1, and Disconnect
 * nulls the sink pointer that Invoke checks before every dispatch.
 */
#include "browser/ole_events.h"

#include <exdisp.h>
#include <exdispid.h>

#include <exception>

#include "browser/com_interfaces.h"

namespace browser {

namespace {

// Event arguments arrive last first: the n-th declared argument of an event
// with `count` arguments is rgvarg[count - 1 - n].
VARIANT& Arg(DISPPARAMS& params, UINT n) {
  // With cArgs 7 (BeforeNavigate2), n 0 reads rgvarg[6] and n 6 (Cancel) reads rgvarg[0]. Invoke's
  // count check keeps n below cArgs.
  return params.rgvarg[params.cArgs - 1 - n];
}

// A "VARIANT*" argument: normally VT_BYREF|VT_VARIANT; anything else is
// handed on as the variant it is.
VARIANT* VariantArg(VARIANT& arg) {
  // Only one level of reference is followed; a null reference is returned as the variant itself.
  if (V_VT(&arg) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&arg) != nullptr) {
    return V_VARIANTREF(&arg);
  }
  return &arg;
}

IDispatch* DispatchArg(VARIANT& arg) {
  VARIANT* v = VariantArg(arg);
  switch (V_VT(v)) {
    case VT_DISPATCH:
      return V_DISPATCH(v);
    case VT_BYREF | VT_DISPATCH:
      // A null VT_BYREF pointer gives null rather than being dereferenced.
      return V_DISPATCHREF(v) != nullptr ? *V_DISPATCHREF(v) : nullptr;
    default:
      return nullptr;
  }
}

VARIANT_BOOL* BoolRefArg(VARIANT& arg) {
  VARIANT* v = VariantArg(arg);
  // Cancel must be a reference to a VARIANT_BOOL; any other form gives null, and Dispatch then
  // supplies a local flag.
  return V_VT(v) == (VT_BYREF | VT_BOOL) ? V_BOOLREF(v) : nullptr;
}

}  // namespace

tk::ComPtr<OleBrowserEvents> OleBrowserEvents::Create(BrowserEventSink& sink) {
  // The count starts at 1, and the returned pointer takes over that reference.
  return tk::ComPtr<OleBrowserEvents>::Attach(new OleBrowserEvents(sink));
}

HRESULT OleBrowserEvents::QueryInterface(REFIID iid, void** out) noexcept {
  // All three IIDs give the same IDispatch pointer, so the object answers to the event interface's
  // IID as well as to IDispatch.
  IUnknown* const events = static_cast<IDispatch*>(this);
  const ComInterface table[] = {{&__uuidof(IUnknown), events},
                                {&__uuidof(IDispatch), events},
                                {&DIID_DWebBrowserEvents2, events}};
  return QueryInterfaceFrom(table, iid, out);
}

ULONG OleBrowserEvents::AddRef() noexcept {
  return ++refs_;
}

ULONG OleBrowserEvents::Release() noexcept {
  const ULONG left = --refs_;
  // The count is atomic, so only the Release that reaches zero deletes.
  if (left == 0) delete this;
  return left;
}

HRESULT OleBrowserEvents::GetTypeInfoCount(UINT* count) noexcept {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT OleBrowserEvents::GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept {
  if (info != nullptr) *info = nullptr;
  return E_NOTIMPL;
}

HRESULT OleBrowserEvents::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept {
  return E_NOTIMPL;
}

HRESULT OleBrowserEvents::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                 EXCEPINFO*, UINT*) noexcept {
  // The least number of arguments each handled event must carry; any other DISPID is refused as
  // unknown.
  UINT wanted = 0;
  switch (id) {
    case DISPID_BEFORENAVIGATE2:
      wanted = 7;
      break;
    case DISPID_NAVIGATECOMPLETE2:
    case DISPID_DOCUMENTCOMPLETE:
      wanted = 2;
      break;
    case DISPID_DOWNLOADCOMPLETE:
      wanted = 0;
      break;
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
  // DownloadComplete needs no arguments, so its params may be null; the others must supply every
  // argument that Arg will index.
  if (wanted > 0 && (params == nullptr || params->cArgs < wanted || params->rgvarg == nullptr)) {
    return DISP_E_BADPARAMCOUNT;
  }
  // Once disconnected, events are still acknowledged but no longer delivered.
  if (sink_ == nullptr) return S_OK;
  // A C++ exception must not unwind into the control: the handler's failure
  // goes to the sink's report instead (a handler may have disconnected it).
  try {
    DISPPARAMS none{};
    // Substituting an empty DISPPARAMS keeps the reference valid when the control passes null
    // params.
    Dispatch(id, params != nullptr ? *params : none);
  } catch (...) {
    // The sink is read again, because the handler that threw may have called Disconnect.
    if (sink_ != nullptr) sink_->ReportException(std::current_exception());
  }
  return S_OK;
}

void OleBrowserEvents::Dispatch(DISPID id, DISPPARAMS& params) {
  switch (id) {
    case DISPID_BEFORENAVIGATE2: {
      VARIANT_BOOL* cancel = BoolRefArg(Arg(params, 6));
      // Gives the handler somewhere to write Cancel even when the argument is malformed; such a
      // write has no effect on the control.
      VARIANT_BOOL unused = VARIANT_FALSE;
      sink_->BeforeNavigate2(DispatchArg(Arg(params, 0)), VariantArg(Arg(params, 1)),
                             VariantArg(Arg(params, 2)), VariantArg(Arg(params, 3)),
                             VariantArg(Arg(params, 4)), VariantArg(Arg(params, 5)),
                             cancel != nullptr ? cancel : &unused);
      break;
    }
    case DISPID_NAVIGATECOMPLETE2:
      sink_->NavigateComplete2(DispatchArg(Arg(params, 0)), VariantArg(Arg(params, 1)));
      break;
    case DISPID_DOCUMENTCOMPLETE:
      sink_->DocumentComplete(DispatchArg(Arg(params, 0)), VariantArg(Arg(params, 1)));
      break;
    case DISPID_DOWNLOADCOMPLETE:
      sink_->DownloadComplete();
      break;
    default:
      break;
  }
}

}  // namespace browser
