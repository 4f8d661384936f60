/*
 * Sends narrow or wide text to the debugger's output.
 */
#include "toolkit/debug_output.h"

#include <windows.h>

namespace tk {

void DebugOutput(const char* text) {
  OutputDebugStringA(text);
}

void DebugOutput(const wchar_t* text) {
  OutputDebugStringW(text);
}

}  // namespace tk
