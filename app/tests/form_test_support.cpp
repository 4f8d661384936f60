// The window test programs' run: the real start-up (launcher, cache dialog,
// game window) inside the test process, with errors recorded instead of
// shown, so that no message box can stop a test.

#include <gtest/gtest.h>

#include "app/startup.h"
#include "app/tests/form_test_support.h"
#include "toolkit/application.h"

namespace app::test_support {

std::vector<std::wstring>& ReportedErrors() {
  static std::vector<std::wstring> errors;
  return errors;
}

namespace {

class ErrorRecorder {
 public:
  void Record(tk::TObject* /*sender*/, const tk::Exception& error) {
    ReportedErrors().push_back(error.Message());
  }
};

}  // namespace

int RunFormTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  tk::TApplication application(nullptr);
  tk::Application = &application;
  ErrorRecorder recorder;
  application.OnException =
      tk::Event<tk::TObject*, const tk::Exception&>::Bind<&ErrorRecorder::Record>(&recorder);
  app::CreateWindows();
  int result = RUN_ALL_TESTS();
  tk::Application = nullptr;
  return result;
}

}  // namespace app::test_support
