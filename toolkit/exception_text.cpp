/*
 * Builds the text the user sees: messages with a closing '.', window titles from the executable
 * path, and the exception in flight recast as the toolkit's Exception.
 */
#include "toolkit/exception_text.h"

#include <new>

namespace tk {

std::wstring ExceptionDisplayText(const std::wstring& message) {
  // A last character at or below '.' in code order, such as '.', ',' or '!', keeps the message
  // unchanged; "Failed?" becomes "Failed?.".
  if (message.empty() || message.back() <= L'.') return message;
  return message + L".";
}

Exception CurrentExceptionForDisplay() {
  try {
    throw;
  } catch (const Exception& error) {
    return error;
  } catch (const std::bad_alloc&) {
    return EOutOfMemory();
  } catch (...) {
    // Its text, if any, is not written for the user.
    return Exception(L"");
  }
}

std::wstring TitleFromModulePath(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
  size_t dot = name.find_last_of(L'.');
  // dot > 0 keeps a name whose only dot is its first character; "C:\app\tool.exe" gives "tool".
  if (dot != std::wstring::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace tk
