#pragma once
// A message-only window that runs a test's work from the thread's queue, so
// that the work also runs inside modal loops (a dialog's, a menu's), which
// dispatch what they do not use themselves.

#include <windows.h>

#include <deque>
#include <functional>

namespace support {

class WorkWindow {
 public:
  // Throws std::runtime_error when the window cannot be made.
  WorkWindow();
  ~WorkWindow();
  WorkWindow(const WorkWindow&) = delete;
  WorkWindow& operator=(const WorkWindow&) = delete;

  HWND Handle() const { return window_; }

  // Runs `work` once, when the thread's loop reaches it; in posting order.
  void Post(std::function<void()> work);

  // Runs `work` once after `milliseconds`, from a timer of the window, unless
  // cancelled first; a later call takes the place of an earlier one.
  void After(UINT milliseconds, std::function<void()> work);
  void Cancel();

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::deque<std::function<void()>> pending_;
  std::function<void()> timed_;
};

}  // namespace support
