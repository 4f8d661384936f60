#pragma once
// Text for a debugger watching the process; nothing shows without one.

namespace tk {

void DebugOutput(const char* text);
// Allocates nothing: it also reports failures when memory is short.
void DebugOutput(const wchar_t* text);

}  // namespace tk
