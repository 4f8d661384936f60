/*
 * Converts between the VARIANTs the WebBrowser control passes and NavValue, in both directions.
 * NavValueFromVariant follows VT_BYREF|VT_VARIANT chains, then sorts the value into empty, a
 * 32-bit number, bytes, or text; any conversion failure yields an empty NavValue.
 * VariantFromNavValue goes the other way, using ByteArrayVariant for bytes. BytesOf reads a
 * one-dimensional byte SAFEARRAY, in direct or by-reference form, into a vector.
 */
#include "browser/ole_navigation.h"

#include <cstring>
#include <limits>
#include <utility>

#include "browser/ole_error.h"

namespace browser {

namespace {

const VARIANT& Dereferenced(const VARIANT& value) {
  if (V_VT(&value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&value) != nullptr) {
    // Recurses through nested variant references until it reaches a variant that is not one, or a
    // null reference.
    return Dereferenced(*V_VARIANTREF(&value));
  }
  return value;
}

bool IsByteArray(const VARIANT& value) {
  // Masking VT_BYREF accepts both a byte array and a reference to one.
  const VARTYPE type = V_VT(&value) & ~VT_BYREF;
  return type == (VT_ARRAY | VT_UI1);
}

}  // namespace

NavValue NavValueFromVariant(const VARIANT& given) {
  const VARIANT& value = Dereferenced(given);
  // Integer types, direct or by reference, are handled through VariantChangeType, which reads
  // through the reference.
  switch (V_VT(&value) & ~VT_BYREF) {
    case VT_EMPTY:
    case VT_NULL:
      return {};
    case VT_I1:
    case VT_I2:
    case VT_I4:
    case VT_INT:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT: {
      // Read wide, so that the range check is ours: not every system's
      // conversion refuses an unsigned value past the signed range.
      OleVariant number;
      // Example: VT_UI4 3000000000 becomes I8 3000000000, which is above 2147483647, so it falls
      // through and is kept as the text "3000000000".
      if (SUCCEEDED(VariantChangeType(number.Get(), const_cast<VARIANT*>(&value), 0, VT_I8)) &&
          V_I8(number.Get()) >= std::numeric_limits<std::int32_t>::min() &&
          V_I8(number.Get()) <= std::numeric_limits<std::int32_t>::max()) {
        return NavValue(static_cast<std::int32_t>(V_I8(number.Get())));
      }
      break;  // too large for 32 bits: its text
    }
    default:
      // Any other type that is not a byte array is rendered as text below.
      if (IsByteArray(value)) return NavValue(BytesOf(value));
      break;
  }
  OleVariant text;
  // A value with no text form gives an empty NavValue rather than an exception.
  if (FAILED(VariantChangeType(text.Get(), const_cast<VARIANT*>(&value), 0, VT_BSTR))) return {};
  // The BSTR is taken out of the variant, so the temporary OleBstr frees it once Str has copied
  // it.
  return NavValue(OleBstr::Attach(std::exchange(V_BSTR(text.Get()), nullptr)).Str());
}

OleVariant VariantFromNavValue(const NavValue& value) {
  // Checks number, then text, then bytes; a NavValue holding none of them becomes VT_EMPTY.
  if (const std::int32_t* number = value.Number()) {
    OleVariant v;
    V_VT(v.Get()) = VT_I4;
    V_I4(v.Get()) = *number;
    return v;
  }
  if (const std::wstring* text = value.Text()) return OleVariant(*text);
  if (const std::vector<std::uint8_t>* bytes = value.Bytes()) return ByteArrayVariant(*bytes);
  return {};
}

OleVariant ByteArrayVariant(std::span<const std::uint8_t> bytes) {
  OleVariant v;
  // A vector with lower bound 0; an empty span still gives a valid zero-length array.
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) ThrowOleError(E_OUTOFMEMORY);
  // From here the variant's destructor frees the array if the OleCheck below throws.
  V_VT(v.Get()) = VT_ARRAY | VT_UI1;  // owned by the variant from here on
  V_ARRAY(v.Get()) = array;
  // A zero-length array has no data to lock or copy.
  if (!bytes.empty()) {
    void* data = nullptr;
    OleCheck(SafeArrayAccessData(array, &data));
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  return v;
}

std::vector<std::uint8_t> BytesOf(const VARIANT& given) {
  const VARIANT& value = Dereferenced(given);
  if (!IsByteArray(value)) return {};
  // The by-reference form holds a SAFEARRAY** that may itself be null.
  SAFEARRAY* array = (V_VT(&value) & VT_BYREF) != 0
                         ? (V_ARRAYREF(&value) != nullptr ? *V_ARRAYREF(&value) : nullptr)
                         : V_ARRAY(&value);
  // Only one-dimensional arrays are read; any other shape gives empty bytes.
  if (array == nullptr || SafeArrayGetDim(array) != 1) return {};
  LONG lower = 0;
  LONG upper = -1;
  OleCheck(SafeArrayGetLBound(array, 1, &lower));
  OleCheck(SafeArrayGetUBound(array, 1, &upper));
  // An empty array has bounds 0 and -1 and gives an empty vector.
  if (upper < lower) return {};
  // Example: bounds 1 to 3 give a count of 3; the count comes from the bounds, so a nonzero lower
  // bound works too.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(upper - lower) + 1);
  void* data = nullptr;
  // The data is locked only for the copy and unlocked straight after. If locking fails, the
  // exception leaves nothing locked.
  OleCheck(SafeArrayAccessData(array, &data));
  std::memcpy(bytes.data(), data, bytes.size());
  SafeArrayUnaccessData(array);
  return bytes;
}

}  // namespace browser
