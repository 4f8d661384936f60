#pragma once
// What the calling process holds, counted from inside it: under Wine no other
// process can read it (GetGuiResources, PrivateUsage and
// GetProcessHandleCount all answer 0 there).

#include <windows.h>

namespace e2e {

// Live entries of the process's GDI handle table; -1 when it cannot be read.
LRESULT CountGdiObjects();
// Windows of the calling thread (children and message-only windows included,
// `except` left out), menus, icons and cursors, and accelerator tables.
LRESULT CountUserObjects(HWND except = nullptr);
// The working set; -1 when it cannot be read.
LRESULT WorkingSetKb();

}  // namespace e2e
