#pragma once
// Waiting with a deadline: one clock and one rule for every test's waits.

#include <chrono>
#include <functional>

namespace support {

using Millis = std::chrono::milliseconds;

// A point in time a given while from now, on the steady clock.
class Deadline {
 public:
  explicit Deadline(Millis timeout);

  bool Passed() const;
  // What is left of the time, zero once it has passed.
  Millis Left() const;

 private:
  std::chrono::steady_clock::time_point at_;
};

// Asks done() until it holds or `timeout` has passed, calling between(left)
// between two questions (to sleep or to handle messages for at most that
// long). True when done() held.
bool WaitUntil(const std::function<bool()>& done, Millis timeout,
               const std::function<void(Millis left)>& between);

}  // namespace support
