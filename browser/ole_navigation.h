#pragma once
// Navigation values to and from the variants the WebBrowser control speaks.

#include <oaidl.h>

#include <cstdint>
#include <span>
#include <vector>

#include "browser/navigation.h"
#include "browser/ole_variant.h"

namespace browser {

// A variant as an event gives it, references followed: empty or null is
// empty; a whole number that fits 32 bits is a number; a byte array is bytes;
// anything else is its text, or empty when it has none.
NavValue NavValueFromVariant(const VARIANT& value);

// VT_EMPTY, VT_I4, VT_BSTR or VT_ARRAY | VT_UI1. Raises tk::EOleError when
// the system cannot allocate it.
OleVariant VariantFromNavValue(const NavValue& value);

// A one-dimensional VT_ARRAY | VT_UI1, the form post data travels in.
OleVariant ByteArrayVariant(std::span<const std::uint8_t> bytes);
// The bytes of such an array (references followed); empty for anything else.
std::vector<std::uint8_t> BytesOf(const VARIANT& value);

}  // namespace browser
