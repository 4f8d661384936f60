/*
 * Reads a window's text with two timed sends, first the length and then the text. A hung window
 * raises runtime_error instead of blocking the test, and the message names the handle, the timeout
 * and GetLastError.
 */
#include "tests/support/window_text.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace support {

namespace {

LRESULT SendWithin(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Millis timeout) {
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL,
                          static_cast<UINT>(timeout.count()), &result) == 0) {
    throw std::runtime_error("window " + std::to_string(reinterpret_cast<uintptr_t>(window)) +
                             " did not give its text within " + std::to_string(timeout.count()) +
                             " ms (error " + std::to_string(GetLastError()) + ")");
  }
  return static_cast<LRESULT>(result);
}

}  // namespace

std::wstring WindowText(HWND window, Millis timeout) {
  const auto length = static_cast<size_t>(SendWithin(window, WM_GETTEXTLENGTH, 0, 0, timeout));
  // One extra place for the terminator that WM_GETTEXT writes: a length of 5 gives a 6-character
  // buffer and a wParam of 6.
  std::wstring text(length + 1, L'\0');
  // WM_GETTEXT returns the count it copied, without the terminator. Text that grew is cut at the
  // first length; text that shrank is trimmed to the smaller count.
  const auto copied = static_cast<size_t>(
      SendWithin(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), timeout));
  // The text may have changed between the two questions.
  text.resize(copied < length ? copied : length);
  return text;
}

}  // namespace support
