// Start-up of a build that asks for document mode 11001: the value for the
// program's own file name holds the mode before the first browser control is
// made, start-up goes on as usual, and nothing is reported.

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "app/document_mode.h"
#include "app/tests/first_control_probe.h"
#include "app/tests/form_test_support.h"
#include "browser/tests/emulation_test_support.h"
#include "cache/clean_cache_form.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"
#include "toolkit/application.h"
#include "toolkit/tests/debug_output_capture.h"

namespace {

const std::wstring kOwnName = L"" QV_OWN_FILE_NAME;
bool firstControlMade = false;
std::optional<browser::test_support::StoredValue> valueAtFirstControl;

TEST(DocumentModeStartup, TheProgramIsBuiltForMode11001) {
  EXPECT_EQ(kBuildDocumentMode, 11001U);
}

TEST(DocumentModeStartup, TheValueForItsOwnFileNameHoldsTheMode) {
  const auto value = browser::test_support::ReadValue(HKEY_CURRENT_USER, kOwnName);
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsDword(11001));
}

TEST(DocumentModeStartup, TheValueWasInPlaceWhenTheFirstBrowserControlWasMade) {
  ASSERT_TRUE(firstControlMade);
  ASSERT_TRUE(valueAtFirstControl);
  EXPECT_TRUE(valueAtFirstControl->IsDword(11001));
}

TEST(DocumentModeStartup, StartUpWentOnAsUsualAndReportedNothing) {
  ASSERT_NE(Form1, nullptr);
  ASSERT_NE(Form3, nullptr);
  ASSERT_NE(Form2, nullptr);
  EXPECT_NE(IsWindowVisible(Form1->Handle()), FALSE);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
  EXPECT_TRUE(tk::test_support::DebugOutputCapture::Mentioning(kOwnName).empty());
}

}  // namespace

void app::test_support::AtFirstBrowserControl() {
  firstControlMade = true;
  valueAtFirstControl = browser::test_support::ReadValue(HKEY_CURRENT_USER, kOwnName);
}

int main(int argc, char** argv) {
  // Only this start-up may put the value there.
  browser::test_support::DeleteValue(HKEY_CURRENT_USER, kOwnName);
  if (browser::test_support::ReadValue(HKEY_CURRENT_USER, kOwnName)) {
    std::fputs("cannot clear this program's FEATURE_BROWSER_EMULATION value\n", stderr);
    return 1;
  }
  tk::test_support::DebugOutputCapture debugOutput;
  const int result = app::test_support::RunFormTests(argc, argv);
  browser::test_support::DeleteValue(HKEY_CURRENT_USER, kOwnName);
  return result;
}
