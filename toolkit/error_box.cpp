#include "toolkit/error_box.h"

#include "toolkit/disabled_windows.h"
#include "toolkit/exception_text.h"

namespace tk {

std::wstring ExecutableTitle() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return TitleFromModulePath(path);
}

void ShowErrorBox(const Exception& error, HWND owner) {
  const std::wstring text = ExceptionDisplayText(error.Message());
  const std::wstring title = ExecutableTitle();
  // The box disables its owner alone; the thread's other windows would go on
  // taking input under it.
  HWND wasActive = GetActiveWindow();
  {
    DisabledWindows disabled(nullptr);
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
  }
  // Activation went nowhere while every window was disabled.
  if (wasActive != nullptr && IsWindow(wasActive) != FALSE && IsWindowVisible(wasActive) != FALSE) {
    SetActiveWindow(wasActive);
  }
}

}  // namespace tk
