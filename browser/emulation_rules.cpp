/*
 * Builds the registry value name from a module path, and the debugger line sent when the document
 * mode cannot be written.
 */
#include "browser/emulation_rules.h"

#include "toolkit/number_text.h"

namespace browser {

// The result is a view into modulePath and lives only as long as it does; for example,
// L"C:\\Games\\play.exe" gives L"play.exe".
std::wstring_view ExecutableFileName(std::wstring_view modulePath) {
  const std::size_t separator = modulePath.find_last_of(L"\\/");
  return separator == std::wstring_view::npos ? modulePath : modulePath.substr(separator + 1);
}

std::wstring EmulationFailureText(uint32_t mode, std::wstring_view valueName, uint32_t error) {
  std::wstring text = L"Document mode ";
  text += tk::DecimalText(mode);
  text += L" not set for \"";
  text += valueName;
  text += L"\" in FEATURE_BROWSER_EMULATION, error ";
  text += tk::DecimalText(error);
  text += L"; pages show in the default mode\n";
  return text;
}

}  // namespace browser
