/*
 * Builds the text of tk::EOleError exceptions from failed OLE calls and throws them. The text
 * comes from the most specific source available: the description in an IDispatch::Invoke
 * EXCEPINFO, then the thread's error object when the called object says it keeps one for that
 * interface, then the system message for the status. OleErrorText joins that text with the status
 * code, and TrimRight removes the trailing line breaks that system and control texts carry.
 */
#include "browser/ole_error.h"

#include <oleauto.h>

#include <utility>

#include "browser/ole_variant.h"
#include "toolkit/com_ptr.h"
#include "toolkit/exception.h"
#include "toolkit/number_text.h"

namespace browser {

namespace {

std::wstring_view TrimRight(std::wstring_view text) {
  // Removes trailing spaces, CR, LF, tabs and NULs. A view that is all such characters ends up
  // empty, and callers treat that as having no text.
  while (!text.empty() && (text.back() == L' ' || text.back() == L'\r' || text.back() == L'\n' ||
                           text.back() == L'\t' || text.back() == L'\0')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

std::wstring SystemMessage(HRESULT status) {
  wchar_t buffer[1024];
  // FormatMessageW returns 0 when the system has no message for the code, so the view below is
  // empty.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(status), 0, buffer, ARRAYSIZE(buffer), nullptr);
  return std::wstring(TrimRight(std::wstring_view(buffer, length)));
}

std::wstring OleErrorText(std::wstring_view text, HRESULT status) {
  const std::wstring code = tk::HexText8(static_cast<uint32_t>(status));
  text = TrimRight(text);
  // Blank text, for example "\r\n" alone, falls back to the code-only form.
  if (text.empty()) return std::wstring(L"OLE error ") + code;
  std::wstring message(text);
  message += L" (";
  message += code;
  message += L')';
  return message;
}

void ThrowOleError(HRESULT status) {
  throw tk::EOleError(OleErrorText(SystemMessage(status), status), status);
}

void ThrowOleError(HRESULT status, IUnknown* object, REFIID iid) {
  tk::ComPtr<ISupportErrorInfo> support;
  // A null object, or one without ISupportErrorInfo, leaves support empty and goes straight to the
  // system message.
  if (object != nullptr) object->QueryInterface(__uuidof(ISupportErrorInfo), support.PutVoid());
  // Only an explicit S_OK counts; S_FALSE means the interface leaves no error object.
  if (support && support->InterfaceSupportsErrorInfo(iid) == S_OK) {
    tk::ComPtr<IErrorInfo> info;
    // GetErrorInfo returns S_FALSE when the thread has no error object, and taking the object also
    // clears it from the thread.
    if (GetErrorInfo(0, info.Put()) == S_OK && info) {
      OleBstr description;
      if (SUCCEEDED(info->GetDescription(description.Put())) && description.Get() != nullptr &&
          !TrimRight(description.Str()).empty()) {
        throw tk::EOleError(OleErrorText(description.Str(), status), status);
      }
    }
  }
  ThrowOleError(status);
}

void ThrowInvokeError(HRESULT status, EXCEPINFO& info) {
  // Only DISP_E_EXCEPTION fills EXCEPINFO; any other status gets the plain system text.
  if (status != DISP_E_EXCEPTION) ThrowOleError(status);
  // The callee may postpone filling the structure until this callback is called.
  if (info.pfnDeferredFillIn != nullptr) info.pfnDeferredFillIn(&info);
  // Taking each BSTR and nulling its field frees the strings when the throw unwinds, so the caller
  // cannot free them a second time.
  const OleBstr source = OleBstr::Attach(std::exchange(info.bstrSource, nullptr));
  const OleBstr description = OleBstr::Attach(std::exchange(info.bstrDescription, nullptr));
  const OleBstr helpFile = OleBstr::Attach(std::exchange(info.bstrHelpFile, nullptr));
  // The exception's own code says more than DISP_E_EXCEPTION does.
  const HRESULT code = FAILED(info.scode) ? info.scode : status;
  std::wstring text = description.Str();
  if (TrimRight(text).empty()) text = SystemMessage(code);
  throw tk::EOleError(OleErrorText(text, code), code);
}

}  // namespace browser
