#pragma once
// Work done from inside the cache dialog's modal loop, as the user would do
// it while the dialog is open.

#include <windows.h>

#include <functional>
#include <utility>

#include <gtest/gtest.h>

#include "cache/clean_cache_form.h"
#include "tests/support/work_window.h"

namespace cache::test_support {

// Runs a piece of work from inside the dialog's modal loop, then closes the
// dialog with the given message, as the title bar's close box would.
class InsideModalLoop {
 public:
  // Opens the dialog modally; `work` runs once the loop is going.
  int Open(std::function<void()> work, UINT closeMsg, WPARAM closeWParam) {
    work_ = std::move(work);
    closeMsg_ = closeMsg;
    closeWParam_ = closeWParam;
    ran_ = false;
    window_.Post([this] {
      ran_ = true;
      work_();
      PostMessageW(Form3->Handle(), closeMsg_, closeWParam_, 0);
    });
    int result = Form3->ShowModal();
    EXPECT_TRUE(ran_) << "the modal loop ended before the work ran";
    return result;
  }

 private:
  support::WorkWindow window_;
  std::function<void()> work_;
  UINT closeMsg_ = WM_CLOSE;
  WPARAM closeWParam_ = 0;
  bool ran_ = false;
};

}  // namespace cache::test_support
