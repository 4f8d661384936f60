#pragma once
// Variant helpers for tests that drive the scripted browser stand-in.

#include <windows.h>

#include <oaidl.h>

#include <cstdint>
#include <span>
#include <vector>

#include "browser/ole_navigation.h"
#include "browser/ole_variant.h"

namespace browser::scripted {

// A deep copy that follows a by-reference variant to the value it points at,
// so the copy never refers to the caller's storage.
OleVariant CopyOf(const VARIANT& value);

OleVariant LongVariant(LONG number);
using browser::ByteArrayVariant;
using browser::BytesOf;

}  // namespace browser::scripted
