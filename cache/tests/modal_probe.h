#pragma once
// Work done from inside the cache dialog's modal loop, as the user would do
// it while the dialog is open.

#include <windows.h>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "cache/clean_cache_form.h"

namespace cachetest {

// Runs a piece of work from inside the dialog's modal loop, then closes the
// dialog with the given message, as the title bar's close box would.
class InsideModalLoop {
 public:
  InsideModalLoop() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QvModalProbe";
    RegisterClassExW(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExW(0, L"QvModalProbe", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              wc.hInstance, this);
  }
  ~InsideModalLoop() {
    if (window_ != nullptr) DestroyWindow(window_);
  }
  InsideModalLoop(const InsideModalLoop&) = delete;
  InsideModalLoop& operator=(const InsideModalLoop&) = delete;

  // Opens the dialog modally; `work` runs once the loop is going.
  int Open(std::function<void()> work, UINT closeMsg, WPARAM closeWParam) {
    work_ = std::move(work);
    closeMsg_ = closeMsg;
    closeWParam_ = closeWParam;
    ran_ = false;
    PostMessageW(window_, WM_APP, 0, 0);
    int result = Form3->ShowModal();
    EXPECT_TRUE(ran_) << "the modal loop ended before the work ran";
    return result;
  }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto* self = reinterpret_cast<InsideModalLoop*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (msg == WM_APP && self != nullptr) {
      self->ran_ = true;
      self->work_();
      PostMessageW(Form3->Handle(), self->closeMsg_, self->closeWParam_, 0);
      return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
  }

  HWND window_ = nullptr;
  std::function<void()> work_;
  UINT closeMsg_ = WM_CLOSE;
  WPARAM closeWParam_ = 0;
  bool ran_ = false;
};

}  // namespace cachetest
