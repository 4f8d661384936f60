#include "browser/navigation.h"

namespace browser {

std::wstring NavValue::ToText() const {
  if (const std::wstring* text = Text()) return *text;
  const std::int32_t* number = Number();
  if (number == nullptr) return {};
  // By hand: the library's formatting would bring the whole wide printf
  // into the executable, whose size has a budget.
  const bool negative = *number < 0;
  auto magnitude = static_cast<std::uint32_t>(*number);
  if (negative) magnitude = 0u - magnitude;
  std::wstring digits;
  do {
    digits.insert(digits.begin(), static_cast<wchar_t>(L'0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) digits.insert(digits.begin(), L'-');
  return digits;
}

}  // namespace browser
