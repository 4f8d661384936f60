#pragma once
// OLE Automation late binding as the page routines use it: a property read by
// name, and what the read variant holds.

#include <windows.h>

#include <oaidl.h>

#include <string>

#include "browser/ole_variant.h"
#include "toolkit/com_ptr.h"

namespace browser {

// Reads the property `name` of `target` by late binding (one name, resolved
// in the system default locale). Raises tk::EOleError when the name is
// unknown or the object refuses the read, with the object's own error text
// when it gives one.
OleVariant GetProperty(IDispatch* target, const std::wstring& name);

// The object a variant holds; empty for an empty or null value or a nil
// object. Raises tk::EOleError for a value that is no object.
tk::ComPtr<IDispatch> ObjectOf(const VARIANT& value);
inline tk::ComPtr<IDispatch> ObjectOf(const OleVariant& value) {
  return ObjectOf(*value.Get());
}

// The variant's value as a string; an empty or null value gives "".
// Raises tk::EOleError when the value has no string form.
std::wstring StringOf(const VARIANT& value);
inline std::wstring StringOf(const OleVariant& value) {
  return StringOf(*value.Get());
}

}  // namespace browser
