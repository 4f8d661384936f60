#pragma once
// A window's text as WM_GETTEXT gives it: a top-level window's caption or a
// control's text, in this process or another (GetWindowText reads no control
// of another process).

#include <windows.h>

#include <string>

#include "tests/support/deadline.h"

namespace support {

// Raises std::runtime_error when the window does not answer within `timeout`.
std::wstring WindowText(HWND window, Millis timeout = Millis(10000));

}  // namespace support
