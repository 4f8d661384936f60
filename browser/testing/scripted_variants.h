#pragma once
// Variant helpers for tests that drive the scripted browser stand-in.

#include <windows.h>

#include <oaidl.h>

#include <cstdint>
#include <span>
#include <vector>

#include "browser/ole_variant.h"

namespace browser::scripted {

// A deep copy that follows a by-reference variant to the value it points at,
// so the copy never refers to the caller's storage.
OleVariant CopyOf(const VARIANT& value);

OleVariant LongVariant(LONG number);
// VT_ARRAY | VT_UI1, as post data travels.
OleVariant ByteArrayVariant(std::span<const std::uint8_t> bytes);
// The bytes of a VT_ARRAY | VT_UI1 value (references followed); empty for
// any other value.
std::vector<std::uint8_t> BytesOf(const VARIANT& value);

}  // namespace browser::scripted
