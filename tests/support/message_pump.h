#pragma once
// Running the thread's messages from a test, where nothing else runs them: as
// the program's own loop runs them when the test holds the program's
// application object (its message filter and dialog keys included),
// otherwise straight to their windows.

#include <functional>

#include "tests/support/deadline.h"

namespace support {

// Handles every message already queued for this thread.
void PumpPending();

// Sleeps until a message arrives for this thread, for at most `atMost`.
void WaitForMessage(Millis atMost);

// Handles the thread's messages until done() holds or `timeout` has passed;
// done() is asked after each message. True when it held.
bool PumpUntil(const std::function<bool()>& done, Millis timeout = Millis(5000));

}  // namespace support
