// What a handler throws while the system is calling: it reaches the
// application's display (or, when no display can take it, the debugger
// output), never the system's frames, and a modal run gives back the windows
// it disabled whatever happens.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "toolkit/error_box.h"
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

// A form whose layout marks it visible and whose first show fails.
class FormFailingItsFirstShow : public TForm {
 public:
  explicit FormFailingItsFirstShow(TComponent* owner) : TForm(owner) {
    LayoutBinder binder;
    const LayoutObject layout{
        L"FailingForm", L"TForm", {{L"Visible", LayoutValue::Identifier(L"True")}}, {}};
    LoadLayout(layout, binder, NoResources());
  }

 protected:
  void VisibleChanged() override {
    if (Visible()) throw Exception(kFailure);
  }

 private:
  class NoResources : public ResourceSource {
   public:
    std::span<const uint8_t> Load(const std::wstring& name) const override {
      throw Exception(L"no resource " + name);
    }
  };
};

TEST(CreateForm, AFormWhoseFirstShowFailsIsFreedAndNeverTheMainForm) {
  RecordingApplication application;
  FormFailingItsFirstShow* failed = nullptr;

  EXPECT_THROW(application.Get().CreateForm(failed), Exception);

  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(application.Get().MainForm(), nullptr);
  EXPECT_EQ(application.Get().ComponentCount(), 0);
  // The next form made is the main one.
  TForm* next = nullptr;
  application.Get().CreateForm(next);
  EXPECT_EQ(application.Get().MainForm(), next);
}

// The box shown when not even the application object could be made carries
// the executable's name, as every other box does.
TEST(ErrorBox, WithoutAnApplicationItIsCaptionedWithTheExecutablesName) {
  NoApplication none;
  std::wstring caption;
  std::wstring text;
  std::thread reader([&] {
    const DWORD process = GetCurrentProcessId();
    for (int attempt = 0; attempt < 500; ++attempt) {
      HWND box = nullptr;
      while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        if (owner != process || IsWindowVisible(box) == FALSE) continue;
        wchar_t buffer[256] = {};
        GetWindowTextW(box, buffer, 256);
        caption = buffer;
        // The text is the static control that is no icon.
        HWND child = nullptr;
        while ((child = FindWindowExW(box, child, L"Static", nullptr)) != nullptr) {
          if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) continue;
          GetWindowTextW(child, buffer, 256);
          text = buffer;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return;
      }
      Sleep(20);
    }
  });
  ShowErrorBox(Exception(L"Out of memory"), nullptr);
  reader.join();

  EXPECT_EQ(caption, L"exception_boundary_test");
  EXPECT_EQ(text, L"Out of memory.");
}

}  // namespace
}  // namespace tk
