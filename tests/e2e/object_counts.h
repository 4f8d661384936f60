#pragma once
// What the calling process holds, counted from inside it: under Wine no other
// process can read it (GetGuiResources, PrivateUsage and
// GetProcessHandleCount all answer 0 there).

#include <windows.h>

namespace e2e {

// Live entries of the process's GDI handle table; -1 when it cannot be read.
LRESULT CountGdiObjects();
// The USER objects of the calling thread and process by kind.
struct UserObjects {
  LRESULT windows = 0;  // of the thread, children and message-only ones included
  LRESULT menus = 0;
  LRESULT acceleratorTables = 0;
  LRESULT iconsAndCursors = 0;
  LRESULT Total() const { return windows + menus + acceleratorTables + iconsAndCursors; }
};
// `except` is left out of the windows.
UserObjects CountUserObjectsByKind(HWND except = nullptr);
inline LRESULT CountUserObjects(HWND except = nullptr) {
  return CountUserObjectsByKind(except).Total();
}
// The working set; -1 when it cannot be read.
LRESULT WorkingSetKb();

}  // namespace e2e
