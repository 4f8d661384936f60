// Colour names as layouts write them.
#include <map>

#include "toolkit/graphics.h"

namespace tk {

// Exact, case-sensitive lookup in a table built once on the first call. A name outside the table
// gives nullopt, which callers turn into an integer reading or a layout error.
std::optional<TColor> ColorFromIdent(const std::wstring& name) {
  static const std::map<std::wstring, TColor> kColors = {
      {L"clBlack", clBlack},
      {L"clMaroon", clMaroon},
      {L"clRed", clRed},
      {L"clWhite", clWhite},
      {L"clAqua", clAqua},
      {L"clCream", clCream},
      {L"clNone", clNone},
      {L"clDefault", clDefault},
      {L"clActiveCaption", clActiveCaption},
      {L"clWindowText", clWindowText},
      {L"clBtnFace", clBtnFace},
      {L"clBtnText", clBtnText},
      {L"clInfoText", clInfoText},
      {L"clInfoBk", clInfoBk},
      {L"clWindow", clWindow},
  };
  auto it = kColors.find(name);
  if (it == kColors.end()) return std::nullopt;
  return it->second;
}

}  // namespace tk
