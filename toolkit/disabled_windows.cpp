#include "toolkit/disabled_windows.h"

#include "toolkit/exception.h"

namespace tk {

DisabledWindows::DisabledWindows(HWND keep) : keep_(keep) {
  EnumThreadWindows(GetCurrentThreadId(), &DisableOne, reinterpret_cast<LPARAM>(this));
  if (failed_) {
    EnableAll();
    throw EOutOfResources(L"Out of memory");
  }
}

DisabledWindows::~DisabledWindows() {
  EnableAll();
}

// Called by the system: must not throw. A window is disabled only once it is
// on the list that enables it again.
BOOL CALLBACK DisabledWindows::DisableOne(HWND hwnd, LPARAM param) noexcept {
  auto* self = reinterpret_cast<DisabledWindows*>(param);
  if (hwnd == self->keep_ || IsWindowVisible(hwnd) == FALSE || IsWindowEnabled(hwnd) == FALSE) {
    return TRUE;
  }
  try {
    self->windows_.push_back(hwnd);
  } catch (...) {
    self->failed_ = true;
    return FALSE;
  }
  EnableWindow(hwnd, FALSE);
  return TRUE;
}

void DisabledWindows::EnableAll() noexcept {
  for (HWND hwnd : windows_) EnableWindow(hwnd, TRUE);
  windows_.clear();
}

}  // namespace tk
