#pragma once
// The document mode the program asks of its browser engine at start-up.

#include <cstdint>

namespace browser {

// At start-up, before the first browser control is made: for a mode other
// than 0, on Windows writes it for this executable's file name in the current user's
// settings. A failure leaves the control in its default mode and is
// reported on the debugger output only. Mode 0 touches nothing.
void RequestDocumentMode(uint32_t mode);

}  // namespace browser
