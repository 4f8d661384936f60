#include "browser/browser_emulation.h"

#include "browser/emulation_rules.h"
#include "toolkit/handle_owner.h"

namespace browser {

namespace {

constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

// The control reads a DWORD; the same number in any other form is no match.
bool HoldsMode(HKEY root, const std::wstring& valueName, DWORD mode) {
  tk::RegistryKey key;
  if (RegOpenKeyExW(root, kEmulationKey, 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) {
    return false;
  }
  DWORD type = REG_NONE;
  DWORD stored = 0;
  DWORD size = sizeof stored;
  const LSTATUS status = RegQueryValueExW(key.Get(), valueName.c_str(), nullptr, &type,
                                          reinterpret_cast<BYTE*>(&stored), &size);
  return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof stored && stored == mode;
}

constexpr std::size_t kLongestPath = 32768;

// The full path of this executable; empty, with the error, if it cannot be had.
std::wstring ModulePath(DWORD& error) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) {
      error = GetLastError();
      return {};
    }
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    // Cut short: the path is longer than the buffer, which grows up to the
    // longest path the system has.
    if (path.size() >= kLongestPath) {
      error = ERROR_INSUFFICIENT_BUFFER;
      return {};
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

LSTATUS WriteBrowserEmulation(HKEY root, const std::wstring& valueName, DWORD mode) noexcept {
  if (HoldsMode(root, valueName, mode)) return ERROR_SUCCESS;
  tk::RegistryKey key;
  LSTATUS status = RegCreateKeyExW(root, kEmulationKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, key.Put(), nullptr);
  if (status != ERROR_SUCCESS) return status;
  return RegSetValueExW(key.Get(), valueName.c_str(), 0, REG_DWORD,
                        reinterpret_cast<const BYTE*>(&mode), sizeof mode);
}

void RequestDocumentMode(uint32_t mode) {
  if (mode == 0) return;
  DWORD error = ERROR_SUCCESS;
  const std::wstring path = ModulePath(error);
  const std::wstring name(ExecutableFileName(path));
  if (error == ERROR_SUCCESS) error = WriteBrowserEmulation(HKEY_CURRENT_USER, name, mode);
  if (error != ERROR_SUCCESS) {
    OutputDebugStringW(EmulationFailureText(mode, name, error).c_str());
  }
}

}  // namespace browser
