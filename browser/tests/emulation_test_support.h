#pragma once
// Reading, writing and locking FEATURE_BROWSER_EMULATION values in tests,
// at the place Microsoft documents for them, independently of the code
// under test.

#include <sddl.h>
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/handle_owner.h"

namespace browser::test_support {

// Internet Feature Controls (MSDN): HKEY_CURRENT_USER, then
// "SOFTWARE\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION",
// one REG_DWORD value per executable file name; here relative to any root.
inline constexpr wchar_t kDocumentedKey[] =
    L"SOFTWARE\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";

struct StoredValue {
  DWORD type = REG_NONE;
  std::vector<BYTE> data;

  bool IsDword(DWORD number) const {
    DWORD stored = 0;
    if (type != REG_DWORD || data.size() != sizeof stored) return false;
    std::memcpy(&stored, data.data(), sizeof stored);
    return stored == number;
  }
};

// The value `name` beneath root\kDocumentedKey, if there is one.
inline std::optional<StoredValue> ReadValue(HKEY root, const std::wstring& name) {
  tk::RegistryKey key;
  if (RegOpenKeyExW(root, kDocumentedKey, 0, KEY_QUERY_VALUE, key.Put()) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  StoredValue value;
  DWORD size = 0;
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, nullptr, &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  if (RegQueryValueExW(key.Get(), name.c_str(), nullptr, &value.type, value.data.data(), &size) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  value.data.resize(size);
  return value;
}

inline LSTATUS WriteValue(HKEY root, const std::wstring& name, DWORD type, const void* data,
                          DWORD size) {
  tk::RegistryKey key;
  LSTATUS status = RegCreateKeyExW(root, kDocumentedKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                   KEY_SET_VALUE, nullptr, key.Put(), nullptr);
  if (status != ERROR_SUCCESS) return status;
  return RegSetValueExW(key.Get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

inline LSTATUS WriteDword(HKEY root, const std::wstring& name, DWORD number) {
  return WriteValue(root, name, REG_DWORD, &number, sizeof number);
}

inline void DeleteValue(HKEY root, const std::wstring& name) {
  RegDeleteKeyValueW(root, kDocumentedKey, name.c_str());
}

// A name no other test run uses: tests of one run share the Wine prefix.
inline std::wstring UniqueName(std::wstring_view tag) {
  return L"qv-" + std::wstring(tag) + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetTickCount()) + L".exe";
}

// While it lives, root\kDocumentedKey (made if missing) lets everyone read
// and nobody write; its own access list comes back at the end.
class WriteLock {
 public:
  explicit WriteLock(HKEY root) {
    if (RegCreateKeyExW(root, kDocumentedKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_READ | WRITE_DAC, nullptr, key_.Put(), nullptr) != ERROR_SUCCESS) {
      return;
    }
    DWORD size = 0;
    RegGetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, nullptr, &size);
    original_.resize(size);
    if (size == 0 || RegGetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, original_.data(),
                                       &size) != ERROR_SUCCESS) {
      return;
    }
    PSECURITY_DESCRIPTOR readOnly = nullptr;
    // Protected, so that nothing inherited grants more; KR is KEY_READ.
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                              &readOnly, nullptr)) {
      return;
    }
    applied_ = RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
    LocalFree(readOnly);
  }
  ~WriteLock() {
    if (applied_) RegSetKeySecurity(key_.Get(), DACL_SECURITY_INFORMATION, original_.data());
  }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

  bool Applied() const { return applied_; }

 private:
  // Opened with WRITE_DAC before the lock: the handle keeps that right.
  tk::RegistryKey key_;
  std::vector<BYTE> original_;
  bool applied_ = false;
};

// Whether a new attempt to open root\kDocumentedKey for writing is refused.
inline bool WritingIsRefused(HKEY root) {
  tk::RegistryKey key;
  return RegOpenKeyExW(root, kDocumentedKey, 0, KEY_SET_VALUE, key.Put()) == ERROR_ACCESS_DENIED;
}

}  // namespace browser::test_support
