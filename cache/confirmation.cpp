#include "cache/confirmation.h"

#include <cwchar>

namespace cache {

std::size_t Utf16Length(std::wstring_view text) {
#if WCHAR_MAX > 0xFFFF
  // wchar_t holds whole code points here; those beyond the basic plane take
  // a surrogate pair in UTF-16.
  std::size_t units = 0;
  for (const wchar_t c : text) {
    units += c > 0xFFFF ? 2 : 1;
  }
  return units;
#else
  return text.size();
#endif
}

bool PassesConfirmation(std::wstring_view text, LowerFn lower) {
  return lower(text) == kConfirmationWord;
}

bool ButtonEnabledFor(std::wstring_view text, LowerFn lower) {
  // Only a text of the word's length can pass; spare the lowering otherwise.
  if (Utf16Length(text) != kConfirmationWord.size()) {
    return false;
  }
  return PassesConfirmation(text, lower);
}

}  // namespace cache
