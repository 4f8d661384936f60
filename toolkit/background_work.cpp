/*
 * Runs the work on a thread Start makes, or right here when none starts; Run keeps what the work
 * raises, and Wait joins the thread before raising it again.
 */
#include "toolkit/background_work.h"

#include <utility>

namespace tk {

BackgroundWork::BackgroundWork(std::function<void()> work) : work_(std::move(work)) {
  thread_.reset(Start(this));
  if (!thread_) Run();
}

BackgroundWork::~BackgroundWork() = default;

void BackgroundWork::Wait() {
  thread_.reset();
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

void BackgroundWork::Run() noexcept {
  try {
    work_();
  } catch (...) {
    error_ = std::current_exception();
  }
}

}  // namespace tk
