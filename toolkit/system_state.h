#pragma once
// What the system says about the session right now: keys held, the screen's
// work area and the tick counter.

#include <cstdint>

#include "toolkit/vocabulary.h"

namespace tk {

// Whether the key (a virtual-key code) is held down at the time of the
// message being handled.
bool KeyDown(std::uintptr_t virtualKey);
bool ControlKeyDown();

// The primary screen less the taskbar and docked bars; the whole screen when
// the system does not say.
TRect WorkArea();

// Milliseconds since the system started, wrapping at 2^32.
std::uint32_t TickCount();

}  // namespace tk
