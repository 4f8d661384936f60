#pragma once
// One piece of work on a thread of its own, for what can go on while this
// thread makes windows: the decoding of a large picture.

#include <exception>
#include <functional>
#include <memory>

namespace tk {

class BackgroundWork {
 public:
  // Starts work on a thread of its own; where the system starts none, the
  // work runs here and now. What the work raises is raised again by Wait().
  explicit BackgroundWork(std::function<void()> work);
  // Waits for the work if nobody did; what it raised is dropped then.
  ~BackgroundWork();
  BackgroundWork(const BackgroundWork&) = delete;
  BackgroundWork& operator=(const BackgroundWork&) = delete;

  // Waits for the work to end and raises what it raised.
  void Wait();

 private:
  // Each platform's thread, joined and freed by its deleter.
  struct Thread;
  struct JoinThread {
    void operator()(Thread* thread) const;
  };
  // A started thread running Run(), or nullptr where none was started.
  static Thread* Start(BackgroundWork* work);
  void Run() noexcept;

  std::function<void()> work_;
  std::exception_ptr error_;
  std::unique_ptr<Thread, JoinThread> thread_;  // last: joined before the rest goes
};

}  // namespace tk
