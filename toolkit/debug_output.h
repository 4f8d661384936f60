#pragma once
// Text for a debugger watching the process; nothing shows without one.

namespace tk {

void DebugOutput(const char* text);

}  // namespace tk
