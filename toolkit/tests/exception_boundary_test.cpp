// What a handler throws while the system is calling: it reaches the
// application's display (or, when no display can take it, the debugger
// output), never the system's frames, and a modal run gives back the windows
// it disabled whatever happens.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/std_controls.h"
#include "toolkit/tests/debug_output_capture.h"
#include "toolkit/tests/recording_application.h"
#include "toolkit/tray_icon.h"

namespace tk {
namespace {

using test_support::NoApplication;
using test_support::RecordingApplication;

constexpr UINT kFail = WM_APP + 7;
constexpr wchar_t kFailure[] = L"handler failed";

// A hidden panel whose handler of one message throws.
class FailingPanel : public TPanel {
 public:
  using TPanel::TPanel;

 protected:
  void WndProc(TMessage& message) override {
    if (message.Msg == kFail) throw Exception(kFailure);
    TPanel::WndProc(message);
  }
};

TEST(ExceptionBoundary, AWindowHandlersExceptionReachesTheDisplayWithTheControl) {
  RecordingApplication application;
  FailingPanel panel(nullptr);

  SendMessageW(panel.Handle(), kFail, 0, 0);

  ASSERT_EQ(application.Reports().size(), 1U);
  EXPECT_EQ(application.Reports()[0].sender, &panel);
  EXPECT_EQ(application.Reports()[0].message, kFailure);
}

TEST(ExceptionBoundary, WhenTheDisplayRaisesTooTheFirstFailureGoesToTheDebuggerOutput) {
  RecordingApplication application;
  application.FailDisplay();
  FailingPanel panel(nullptr);
  test_support::DebugOutputCapture output;

  SendMessageW(panel.Handle(), kFail, 0, 0);

  EXPECT_EQ(application.Reports().size(), 1U);
  EXPECT_EQ(test_support::DebugOutputCapture::Mentioning(kFailure).size(), 1U);
}

TEST(ExceptionBoundary, WithoutAnApplicationTheFailureGoesToTheDebuggerOutput) {
  NoApplication none;
  FailingPanel panel(nullptr);
  test_support::DebugOutputCapture output;

  SendMessageW(panel.Handle(), kFail, 0, 0);

  EXPECT_EQ(test_support::DebugOutputCapture::Mentioning(kFailure).size(), 1U);
}

class FailingHandlers {
 public:
  void Fail(TObject* /*sender*/) { throw Exception(kFailure); }
};

TEST(ExceptionBoundary, ATrayIconHandlersExceptionReachesTheDisplayWithTheIcon) {
  RecordingApplication application;
  FailingHandlers handlers;
  TTrayIcon tray(nullptr);
  tray.OnClick = TNotifyEvent::Bind<&FailingHandlers::Fail>(&handlers);

  // What the shell sends when the icon is clicked.
  SendMessageW(tray.CallbackWindow(), TTrayIcon::kCallbackMessage, 1, WM_LBUTTONUP);

  ASSERT_EQ(application.Reports().size(), 1U);
  EXPECT_EQ(application.Reports()[0].sender, &tray);
  EXPECT_EQ(application.Reports()[0].message, kFailure);
}

// A form that fails as it is shown.
class FailingForm : public TForm {
 public:
  using TForm::TForm;

 protected:
  void VisibleChanged() override {
    if (Visible()) throw Exception(kFailure);
  }
};

TEST(ModalRun, AFailingShowGivesBackTheWindowsItDisabled) {
  NoApplication none;
  TForm other(nullptr);
  other.SetBounds(40, 40, 200, 120);
  other.CreateHandleTree();
  other.Show();
  ASSERT_NE(IsWindowVisible(other.Handle()), FALSE);
  FailingForm modal(nullptr);
  modal.SetBounds(80, 80, 200, 120);

  EXPECT_THROW(modal.ShowModal(), Exception);

  EXPECT_NE(IsWindowEnabled(other.Handle()), FALSE);
}

}  // namespace
}  // namespace tk
