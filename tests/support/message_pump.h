#pragma once
// Running the thread's messages from a test, where nothing else runs them.

#include <functional>

#include "tests/support/deadline.h"

namespace support {

// Handles every message already queued for this thread.
void PumpPending();

// Sleeps until a message arrives for this thread, for at most `atMost`.
void WaitForMessage(Millis atMost);

// Handles the thread's messages until done() holds or `timeout` has passed;
// done() is asked after each round of messages. True when it held.
bool PumpUntil(const std::function<bool()>& done, Millis timeout);

}  // namespace support
