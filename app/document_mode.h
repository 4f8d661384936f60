#pragma once
// The document mode this program asks the embedded browser control for: a
// FEATURE_BROWSER_EMULATION value, or 0 to leave the control in its default
// mode and the registry alone. Defined in the program's own generated source,
// beside its channel number.

#include <cstdint>

extern const uint32_t kBuildDocumentMode;
