// The worker thread on Linux: the standard library's.
#include <memory>
#include <system_error>
#include <thread>

#include "toolkit/background_work.h"

namespace tk {

struct BackgroundWork::Thread {
  std::thread thread;
};

// Returns the new thread's owner, or nullptr when std::thread throws system_error because it
// cannot start; JoinThread joins the thread and then deletes its owner.
BackgroundWork::Thread* BackgroundWork::Start(BackgroundWork* work) {
  auto thread = std::make_unique<Thread>();
  try {
    thread->thread = std::thread([work] { work->Run(); });
  } catch (const std::system_error&) {
    return nullptr;
  }
  return thread.release();
}

void BackgroundWork::JoinThread::operator()(Thread* thread) const {
  thread->thread.join();
  delete thread;
}

}  // namespace tk
