// The document-mode writer on the real registry (under Wine, the prefix's):
// the current user's key for the cases that succeed, and a scratch root of
// its own, locked against writing, for the cases that must not write.

#include "browser/browser_emulation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "browser/tests/emulation_test_support.h"
#include "toolkit/handle_owner.h"

namespace {

using browser::WriteBrowserEmulation;
using browser::test_support::ReadValue;
using browser::test_support::UniqueName;
using browser::test_support::WriteDword;
using browser::test_support::WriteValue;

static_assert(noexcept(WriteBrowserEmulation(HKEY{}, std::wstring(), DWORD{})),
              "a failure is reported, never thrown");

// A value of the current user's key, gone again after the test.
class CurrentUserValue : public ::testing::Test {
 protected:
  void SetUp() override { browser::test_support::DeleteValue(HKEY_CURRENT_USER, name_); }
  void TearDown() override { browser::test_support::DeleteValue(HKEY_CURRENT_USER, name_); }
  const std::wstring name_ = UniqueName(L"writer");
};

TEST_F(CurrentUserValue, IsWrittenWhereAbsent) {
  ASSERT_FALSE(ReadValue(HKEY_CURRENT_USER, name_));
  EXPECT_EQ(WriteBrowserEmulation(HKEY_CURRENT_USER, name_, 11001), ERROR_SUCCESS);
  const auto value = ReadValue(HKEY_CURRENT_USER, name_);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsDword(11001));
}

TEST_F(CurrentUserValue, AnotherModeIsReplaced) {
  ASSERT_EQ(WriteDword(HKEY_CURRENT_USER, name_, 7000), ERROR_SUCCESS);
  EXPECT_EQ(WriteBrowserEmulation(HKEY_CURRENT_USER, name_, 11001), ERROR_SUCCESS);
  const auto value = ReadValue(HKEY_CURRENT_USER, name_);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsDword(11001));
}

// The control reads a DWORD: the same number in any other form differs.
TEST_F(CurrentUserValue, TheModeInAnotherFormIsReplacedByTheDword) {
  const DWORD dword = 11001;
  const uint64_t qword = 11001;
  const wchar_t text[] = L"11001";
  struct Form {
    DWORD type;
    const void* data;
    DWORD size;
  };
  for (const Form& form :
       {Form{REG_BINARY, &dword, sizeof dword}, Form{REG_QWORD, &qword, sizeof qword},
        Form{REG_SZ, text, sizeof text}, Form{REG_DWORD, &dword, 2}}) {
    ASSERT_EQ(WriteValue(HKEY_CURRENT_USER, name_, form.type, form.data, form.size), ERROR_SUCCESS);
    EXPECT_EQ(WriteBrowserEmulation(HKEY_CURRENT_USER, name_, 11001), ERROR_SUCCESS);
    const auto value = ReadValue(HKEY_CURRENT_USER, name_);
    ASSERT_TRUE(value);
    EXPECT_TRUE(value->IsDword(11001))
        << "stored as type " << form.type << ", " << form.size << " bytes";
  }
}

// A root of the test's own, beneath which nothing exists at first, handed to
// the writer opened for reading only. A read-only root alone would not stop
// a write beneath it (opening a key asks for access anew), so the cases that
// must not write also lock the FEATURE_BROWSER_EMULATION key itself.
class ScratchRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, writable_.Put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path_.c_str(), 0, KEY_READ, readOnly_.Put()),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    readOnly_.Reset();
    writable_.Reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str());
  }

  const std::wstring name_ = L"Quorvale.exe";
  const std::wstring path_ = L"Software\\QuorvaleTests\\" + UniqueName(L"root");
  tk::RegistryKey readOnly_;
  tk::RegistryKey writable_;
};

TEST_F(ScratchRoot, TheKeyIsMadeWhereItIsMissing) {
  ASSERT_FALSE(ReadValue(writable_.Get(), name_));
  EXPECT_EQ(WriteBrowserEmulation(writable_.Get(), name_, 9999), ERROR_SUCCESS);
  const auto value = ReadValue(writable_.Get(), name_);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsDword(9999));
}

// A writer that wrote an equal value again would be refused here: no write
// is what makes this succeed.
TEST_F(ScratchRoot, AnEqualValueIsLeftAloneInALockedKey) {
  ASSERT_EQ(WriteDword(writable_.Get(), name_, 11001), ERROR_SUCCESS);
  browser::test_support::WriteLock lock(writable_.Get());
  ASSERT_TRUE(lock.Applied());
  ASSERT_TRUE(browser::test_support::WritingIsRefused(writable_.Get()));

  EXPECT_EQ(WriteBrowserEmulation(readOnly_.Get(), name_, 11001), ERROR_SUCCESS);
  const auto value = ReadValue(readOnly_.Get(), name_);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsDword(11001));
}

TEST_F(ScratchRoot, AFailedWriteIsReportedAndChangesNothing) {
  ASSERT_EQ(WriteDword(writable_.Get(), L"Other.exe", 7000), ERROR_SUCCESS);
  browser::test_support::WriteLock lock(writable_.Get());
  ASSERT_TRUE(lock.Applied());
  ASSERT_TRUE(browser::test_support::WritingIsRefused(writable_.Get()));

  LSTATUS status = ERROR_SUCCESS;
  EXPECT_NO_THROW(status = WriteBrowserEmulation(readOnly_.Get(), name_, 11001));
  EXPECT_EQ(status, ERROR_ACCESS_DENIED);
  EXPECT_FALSE(ReadValue(readOnly_.Get(), name_));

  EXPECT_NO_THROW(status = WriteBrowserEmulation(readOnly_.Get(), L"Other.exe", 11001));
  EXPECT_EQ(status, ERROR_ACCESS_DENIED);
  const auto other = ReadValue(readOnly_.Get(), L"Other.exe");
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->IsDword(7000));
}

}  // namespace
