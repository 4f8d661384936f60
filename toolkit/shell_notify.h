#pragma once
// The tray icon's calls of the shell's notification area. The shipped program
// links the shell itself (shell_notify.cpp, alone in its library); a test
// build links its own answer, which calls the shell and records the call, so
// that what the shell was told before the process ended can be read after it.

#include <windows.h>

#include <shellapi.h>

namespace tk {

// Shell_NotifyIconW: true when the shell took the call.
bool NotifyShell(DWORD message, NOTIFYICONDATAW& data);

}  // namespace tk
