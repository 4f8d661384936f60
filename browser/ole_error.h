#pragma once
// Turning a failed OLE call into tk::EOleError, with the control's own error
// text where it gives one and the system's text for the status otherwise.

#include <oaidl.h>
#include <windows.h>

#include <string>
#include <string_view>

namespace browser {

// The system's text for a status code, without the trailing line break;
// empty when the system has none.
std::wstring SystemMessage(HRESULT status);

// "text (0x80004005)", or "OLE error 0x80004005" when there is no text.
std::wstring OleErrorText(std::wstring_view text, HRESULT status);

[[noreturn]] void ThrowOleError(HRESULT status);
// Prefers the error object that `object` left for interface `iid`, if the
// object says it leaves one.
[[noreturn]] void ThrowOleError(HRESULT status, IUnknown* object, REFIID iid);
// For IDispatch::Invoke: DISP_E_EXCEPTION carries its text in `info`. Frees
// the strings in `info`.
[[noreturn]] void ThrowInvokeError(HRESULT status, EXCEPINFO& info);

inline void OleCheck(HRESULT status) {
  if (FAILED(status)) ThrowOleError(status);
}
inline void OleCheck(HRESULT status, IUnknown* object, REFIID iid) {
  if (FAILED(status)) ThrowOleError(status, object, iid);
}

}  // namespace browser
