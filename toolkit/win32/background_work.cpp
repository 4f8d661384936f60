// The worker thread on Windows, started through the C runtime so that the
// work may use all of it.
#include <process.h>
#include <windows.h>

#include <cstdint>
#include <memory>

#include "toolkit/background_work.h"

namespace tk {

struct BackgroundWork::Thread {
  HANDLE handle = nullptr;

  static unsigned __stdcall Entry(void* work) {
    static_cast<BackgroundWork*>(work)->Run();
    return 0;
  }
};

BackgroundWork::Thread* BackgroundWork::Start(BackgroundWork* work) {
  auto thread = std::make_unique<Thread>();
  const uintptr_t handle = _beginthreadex(nullptr, 0, &Thread::Entry, work, 0, nullptr);
  if (handle == 0) return nullptr;
  thread->handle = reinterpret_cast<HANDLE>(handle);
  return thread.release();
}

void BackgroundWork::JoinThread::operator()(Thread* thread) const {
  WaitForSingleObject(thread->handle, INFINITE);
  CloseHandle(thread->handle);
  delete thread;
}

}  // namespace tk
