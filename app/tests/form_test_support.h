#pragma once
// Helpers for tests that hold the program's real windows in-process.

#include <string>
#include <vector>

namespace app::test_support {

// The real start-up in this process, then every test. A program that must
// prepare the machine before start-up calls it from its own main; the others
// link qv_form_test_main.
int RunFormTests(int argc, char** argv);

// Errors that reached the application's exception display, in order.
std::vector<std::wstring>& ReportedErrors();

}  // namespace app::test_support
