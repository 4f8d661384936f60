/*
 * Every wait is timed on the steady clock, so changing the system time neither shortens nor
 * lengthens it. WaitUntil asks done() before it checks the deadline, so done() is asked at least
 * once even with a zero timeout.
 */
#include "tests/support/deadline.h"

namespace support {

Deadline::Deadline(Millis timeout) : at_(std::chrono::steady_clock::now() + timeout) {}

bool Deadline::Passed() const {
  return std::chrono::steady_clock::now() >= at_;
}

Millis Deadline::Left() const {
  const auto now = std::chrono::steady_clock::now();
  if (now >= at_) return Millis(0);
  // Rounded up, so 0.3 ms left gives 1 ms rather than 0, which could make between() return at
  // once.
  return std::chrono::ceil<Millis>(at_ - now);
}

bool WaitUntil(const std::function<bool()>& done, Millis timeout,
               const std::function<void(Millis left)>& between) {
  const Deadline deadline(timeout);
  for (;;) {
    if (done()) return true;
    if (deadline.Passed()) return false;
    between(deadline.Left());
  }
}

}  // namespace support
