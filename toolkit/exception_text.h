#pragma once

#include <string>

#include "toolkit/exception.h"

namespace tk {

// "." is appended when the message does not end in "." or a character
// ordered below it; an empty message stays empty.
std::wstring ExceptionDisplayText(const std::wstring& message);
// The exception being handled (call inside a catch block) as every catcher
// shows it: the toolkit's own as it is, a failed allocation as the toolkit's
// out-of-memory error, anything else as an exception without text.
Exception CurrentExceptionForDisplay();

// The title derived from the executable's file name: no folder, no extension.
std::wstring TitleFromModulePath(const std::wstring& path);

}  // namespace tk
