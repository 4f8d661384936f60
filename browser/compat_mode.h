#pragma once
// The document mode test of the page routines, free of any platform type.

#include <string_view>

namespace browser {

// True for the standards-mode value "CSS1Compat": the same length and the same
// characters, ASCII letters compared without regard to case. Any other value
// counts as quirks mode.
constexpr bool IsStandardsCompatMode(std::wstring_view mode) {
  constexpr std::wstring_view kStandards = L"CSS1Compat";
  if (mode.size() != kStandards.size()) return false;
  const auto fold = [](wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  };
  for (std::size_t i = 0; i < mode.size(); ++i) {
    if (fold(mode[i]) != fold(kStandards[i])) return false;
  }
  return true;
}

}  // namespace browser
