#pragma once
// The thread's other windows, disabled while something modal runs over them
// (a modal form, the error box) and enabled again however that run ends.

#include <windows.h>

#include <vector>

namespace tk {

class DisabledWindows {
 public:
  // Disables every visible, enabled top-level window of the calling thread
  // but `keep` (which may be null).
  explicit DisabledWindows(HWND keep);
  ~DisabledWindows();
  DisabledWindows(const DisabledWindows&) = delete;
  DisabledWindows& operator=(const DisabledWindows&) = delete;

 private:
  static BOOL CALLBACK DisableOne(HWND hwnd, LPARAM param) noexcept;
  void EnableAll() noexcept;

  HWND keep_;
  std::vector<HWND> windows_;
  bool failed_ = false;
};

}  // namespace tk
