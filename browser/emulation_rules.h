#pragma once
// The parts of asking the browser control for a document mode that need no
// platform: the value's name and the line that reports a failure.

#include <cstdint>
#include <string>
#include <string_view>

namespace browser {

// The file name of a module path: the text after its last backslash or
// slash, or the whole path when it has neither.
std::wstring_view ExecutableFileName(std::wstring_view modulePath);

// One line for the debugger output, naming the mode, the value and the
// system's error code, ending in a line break.
std::wstring EmulationFailureText(uint32_t mode, std::wstring_view valueName, uint32_t error);

}  // namespace browser
