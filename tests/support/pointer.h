#pragma once
// Putting the system's pointer at a point before real input. Under Wine, an
// event that the display made while its own pointer was elsewhere can reach
// the system after SetCursorPos and move the pointer back there; a drag or a
// click that starts then lands somewhere else.

#include <windows.h>

#include "tests/support/deadline.h"

namespace support {

// Puts the pointer at `screen` and runs this thread's messages until it has
// stayed there for a moment, putting it again whenever it moved away. False
// when it did not stay within `timeout`.
bool PutPointerAt(POINT screen, Millis timeout = Millis(5000));

}  // namespace support
