#pragma once
// This process's debugger output, caught as the exceptions that
// OutputDebugStringA/W raise for a debugger: DBG_PRINTEXCEPTION_C with the
// narrow text (all that Wine raises, also for the W form), and
// DBG_PRINTEXCEPTION_WIDE_C, which newer Windows raises for the W form
// before it repeats the text as a narrow one; that repetition is dropped.

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace tk::test_support {

class DebugOutputCapture {
 public:
  DebugOutputCapture() : handler_(AddVectoredExceptionHandler(1, &Capture)) { texts_.clear(); }
  ~DebugOutputCapture() { RemoveVectoredExceptionHandler(handler_); }
  DebugOutputCapture(const DebugOutputCapture&) = delete;
  DebugOutputCapture& operator=(const DebugOutputCapture&) = delete;

  static const std::vector<std::wstring>& Texts() { return texts_; }
  // The texts that contain `part`.
  static std::vector<std::wstring> Mentioning(const std::wstring& part) {
    std::vector<std::wstring> found;
    for (const std::wstring& text : texts_) {
      if (text.find(part) != std::wstring::npos) found.push_back(text);
    }
    return found;
  }

 private:
  static LONG CALLBACK Capture(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
    // The record carries the text's address as an integer.
    if (record->ExceptionCode == DBG_PRINTEXCEPTION_WIDE_C) {
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      texts_.emplace_back(reinterpret_cast<const wchar_t*>(record->ExceptionInformation[1]));
      lastWasWide_ = true;
    } else if (record->ExceptionCode == DBG_PRINTEXCEPTION_C) {
      if (std::exchange(lastWasWide_, false)) return EXCEPTION_CONTINUE_SEARCH;
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      const auto* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
      const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
      std::wstring wide(length > 0 ? static_cast<std::size_t>(length) : 0, L'\0');
      if (length > 0) MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
      if (!wide.empty()) wide.pop_back();  // the terminating null
      texts_.push_back(std::move(wide));
    }
    return EXCEPTION_CONTINUE_SEARCH;
  }

  static inline std::vector<std::wstring> texts_;
  static inline bool lastWasWide_ = false;
  void* handler_;
};

// The decimal numbers that stand on their own in a text.
inline std::vector<std::wstring> NumbersIn(const std::wstring& text) {
  std::vector<std::wstring> numbers;
  std::wstring current;
  for (wchar_t c : text + L' ') {
    if (c >= L'0' && c <= L'9') {
      current += c;
    } else if (!current.empty()) {
      numbers.push_back(std::exchange(current, {}));
    }
  }
  return numbers;
}

}  // namespace tk::test_support
