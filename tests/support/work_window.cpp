/*
 * Runs work on the creating thread's message loop through a hidden message-only window. Post
 * queues a function and posts one kRunWork message for it. After arms a single timer whose
 * function runs once. The procedure finds its WorkWindow through the creation parameter stored in
 * GWLP_USERDATA at WM_NCCREATE. Nothing runs unless that thread handles messages.
 */
#include "tests/support/work_window.h"

#include <stdexcept>
#include <utility>

namespace support {

namespace {

constexpr wchar_t kClass[] = L"QvTestWorkWindow";
constexpr UINT kRunWork = WM_APP + 0x71;
constexpr UINT_PTR kTimer = 1;

}  // namespace

WorkWindow::WorkWindow() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  // The class is registered only when it is not yet known, so several WorkWindows can exist in one
  // process.
  if (GetClassInfoExW(instance, kClass, &wc) == FALSE) {
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    if (RegisterClassExW(&wc) == 0) throw std::runtime_error("cannot register the work window");
  }
  window_ = CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
  if (window_ == nullptr) throw std::runtime_error("cannot create the work window");
}

WorkWindow::~WorkWindow() {
  DestroyWindow(window_);
}

void WorkWindow::Post(std::function<void()> work) {
  pending_.push_back(std::move(work));
  PostMessageW(window_, kRunWork, 0, 0);
}

// A second call replaces the waiting function and restarts the same timer id, so only the latest
// function runs.
void WorkWindow::After(UINT milliseconds, std::function<void()> work) {
  timed_ = std::move(work);
  SetTimer(window_, kTimer, milliseconds, nullptr);
}

void WorkWindow::Cancel() {
  KillTimer(window_, kTimer);
  timed_ = nullptr;
}

LRESULT CALLBACK WorkWindow::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  auto* self = reinterpret_cast<WorkWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Each kRunWork message runs one function, so the queued functions run in the order they were
  // posted. The function is taken off the queue first, so it may Post more.
  if (self != nullptr && msg == kRunWork && !self->pending_.empty()) {
    std::function<void()> work = std::move(self->pending_.front());
    self->pending_.pop_front();
    work();
    return 0;
  }
  if (self != nullptr && msg == WM_TIMER && wParam == kTimer) {
    // Killing the timer makes it fire only once. Clearing timed_ before the call lets the work
    // call After again.
    KillTimer(window, kTimer);
    std::function<void()> work = std::move(self->timed_);
    self->timed_ = nullptr;
    if (work) work();
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

}  // namespace support
