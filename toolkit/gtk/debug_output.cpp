#include "toolkit/debug_output.h"

#include <cstdio>

namespace tk {

// Standard error is where a debugger or a terminal sees a GTK program's text.
void DebugOutput(const char* text) {
  std::fputs(text, stderr);
}

void DebugOutput(const wchar_t* text) {
  std::fprintf(stderr, "%ls", text);
}

}  // namespace tk
