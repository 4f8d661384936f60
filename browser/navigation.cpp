#include "browser/navigation.h"

namespace browser {

std::wstring NavValue::ToText() const {
  if (const std::wstring* text = Text()) return *text;
  if (const std::int32_t* number = Number()) return std::to_wstring(*number);
  return {};
}

}  // namespace browser
