#pragma once
// Asking the embedded browser control for a document mode: the per-user
// FEATURE_BROWSER_EMULATION value for this executable, which the control
// reads when it is made.

#include <windows.h>

#include <cstdint>
#include <string>

#include "browser/document_mode_request.h"

namespace browser {

// Beneath `root`, at Internet Explorer's FeatureControl location, makes the
// REG_DWORD value `valueName` hold `mode`. Writes only when the value is
// absent or holds anything else, and asks for write access only then, so a
// key locked to reading that already holds the mode is no failure. Returns
// ERROR_SUCCESS or the system's error code.
LSTATUS WriteBrowserEmulation(HKEY root, const std::wstring& valueName, DWORD mode) noexcept;

}  // namespace browser
