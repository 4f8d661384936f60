#include "tests/support/pointer.h"

#include "tests/support/message_pump.h"

namespace support {

namespace {

// Late events of the display arrive within a few milliseconds of the events
// that made them; a pointer that stays this long has settled.
constexpr Millis kSettled(150);

bool PointerAt(POINT screen) {
  POINT at{};
  return GetCursorPos(&at) != FALSE && at.x == screen.x && at.y == screen.y;
}

}  // namespace

bool PutPointerAt(POINT screen, Millis timeout) {
  const Deadline deadline(timeout);
  while (!deadline.Passed()) {
    if (SetCursorPos(screen.x, screen.y) == FALSE) return false;
    const bool movedAway = PumpUntil([&] { return !PointerAt(screen); }, kSettled);
    if (!movedAway) return true;
  }
  return false;
}

}  // namespace support
