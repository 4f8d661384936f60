#include "browser/testing/scripted_variants.h"

#include <cstring>

#include "browser/ole_error.h"

namespace browser::scripted {

OleVariant CopyOf(const VARIANT& value) {
  OleVariant copy;
  OleCheck(VariantCopyInd(copy.Put(), const_cast<VARIANT*>(&value)));
  return copy;
}

OleVariant LongVariant(LONG number) {
  OleVariant v;
  v.Get()->vt = VT_I4;
  v.Get()->lVal = number;
  return v;
}

OleVariant ByteArrayVariant(std::span<const std::uint8_t> bytes) {
  OleVariant v;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (array == nullptr) ThrowOleError(E_OUTOFMEMORY);
  v.Get()->vt = VT_ARRAY | VT_UI1;  // owned by the variant from here on
  v.Get()->parray = array;
  if (!bytes.empty()) {
    void* data = nullptr;
    OleCheck(SafeArrayAccessData(array, &data));
    std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(array);
  }
  return v;
}

std::vector<std::uint8_t> BytesOf(const VARIANT& value) {
  if (value.vt == (VT_VARIANT | VT_BYREF)) {
    return value.pvarVal != nullptr ? BytesOf(*value.pvarVal) : std::vector<std::uint8_t>{};
  }
  SAFEARRAY* array = nullptr;
  if (value.vt == (VT_ARRAY | VT_UI1)) array = value.parray;
  if (value.vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && value.pparray != nullptr) {
    array = *value.pparray;
  }
  if (array == nullptr || SafeArrayGetDim(array) != 1) return {};
  LONG lower = 0;
  LONG upper = -1;
  OleCheck(SafeArrayGetLBound(array, 1, &lower));
  OleCheck(SafeArrayGetUBound(array, 1, &upper));
  if (upper < lower) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(upper - lower) + 1);
  void* data = nullptr;
  OleCheck(SafeArrayAccessData(array, &data));
  std::memcpy(bytes.data(), data, bytes.size());
  SafeArrayUnaccessData(array);
  return bytes;
}

}  // namespace browser::scripted
