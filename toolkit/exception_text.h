#pragma once

#include <string>

namespace tk {

// "." is appended when the message does not end in "." or a character
// ordered below it; an empty message stays empty.
std::wstring ExceptionDisplayText(const std::wstring& message);
// The title derived from the executable's file name: no folder, no extension.
std::wstring TitleFromModulePath(const std::wstring& path);

}  // namespace tk
