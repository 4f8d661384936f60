/*
 * Reads Automation properties by name and unpacks the returned variants into objects or strings.
 * Every failure is raised as tk::EOleError through OleCheck, ThrowOleError or ThrowInvokeError.
 */
#include "browser/late_binding.h"

#include "browser/ole_error.h"

namespace browser {

OleVariant GetProperty(IDispatch* target, const std::wstring& name) {
  if (target == nullptr) ThrowOleError(E_POINTER);
  DISPID id = DISPID_UNKNOWN;
  // GetIDsOfNames takes a non-const array of names but only reads it.
  auto* names = const_cast<LPOLESTR>(name.c_str());
  OleCheck(target->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_SYSTEM_DEFAULT, &id));

  DISPPARAMS none = {nullptr, nullptr, 0, 0};
  OleVariant result;
  EXCEPINFO info = {};
  UINT badArgument = 0;
  // Read as Automation controllers read a property: get, or call without
  // arguments.
  const HRESULT status =
      target->Invoke(id, IID_NULL, LOCALE_SYSTEM_DEFAULT, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                     &none, result.Put(), &info, &badArgument);
  // The EXCEPINFO the object filled goes with the raised error.
  if (FAILED(status)) ThrowInvokeError(status, info);
  return result;
}

tk::ComPtr<IDispatch> ObjectOf(const VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
      return {};
    case VT_DISPATCH:
      return tk::ComPtr<IDispatch>(value.pdispVal);
    // A by-reference object is followed to its target, and a null reference gives an empty result.
    case VT_DISPATCH | VT_BYREF:
      return tk::ComPtr<IDispatch>(value.ppdispVal != nullptr ? *value.ppdispVal : nullptr);
    case VT_UNKNOWN: {
      if (value.punkVal == nullptr) return {};
      tk::ComPtr<IDispatch> object;
      OleCheck(value.punkVal->QueryInterface(__uuidof(IDispatch), object.PutVoid()));
      return object;
    }
    case VT_VARIANT | VT_BYREF:
      // A nested variant is unpacked by recursion; a null reference falls through to the type
      // mismatch below.
      if (value.pvarVal != nullptr) return ObjectOf(*value.pvarVal);
      break;
    default:
      break;
  }
  ThrowOleError(DISP_E_TYPEMISMATCH);
}

std::wstring StringOf(const VARIANT& value) {
  // These are checked first so that an absent value gives "" instead of reaching the string
  // conversion.
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return {};
  return VariantToString(value);
}

}  // namespace browser
