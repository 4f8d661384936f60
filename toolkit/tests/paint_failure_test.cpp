// A paint that raises, on a real window: the paint still ends with the window
// valid, the failure reaches the application's display once, and the message
// loop goes on with the next message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/std_controls.h"
#include "toolkit/tests/graphics_test_support.h"
#include "toolkit/tests/recording_application.h"

namespace tk {
namespace {

constexpr wchar_t kFailure[] = L"Cannot create brush";

class FailingPanel : public TPanel {
 public:
  using TPanel::TPanel;
  int paints = 0;
  int appMessages = 0;

 protected:
  void PaintWindow(HDC dc) override {
    ++paints;
    // Borrow from the device context first, as a real paint does.
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SaveDC(dc);
    throw EOutOfResources(kFailure);
  }
  void WndProc(TMessage& message) override {
    if (message.Msg == WM_APP) {
      ++appMessages;
      return;
    }
    TPanel::WndProc(message);
  }
};

using test_support::RecordingApplication;

using PaintFailure = test_support::ScreenFormTest;

TEST_F(PaintFailure, APaintThatRaisesEndsValidatedIsShownOnceAndTheLoopGoesOn) {
  RecordingApplication application;
  auto* panel = Add<FailingPanel>(10, 10, 60, 40);
  panel->CreateHandleTree();
  HWND window = panel->Handle();
  application.Get().ProcessMessages();
  const int paintsBefore = panel->paints;
  application.Clear();

  InvalidateRect(window, nullptr, TRUE);
  UpdateWindow(window);

  EXPECT_EQ(panel->paints, paintsBefore + 1);
  EXPECT_EQ(application.Messages(), std::vector<std::wstring>{kFailure});
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(window, &update, FALSE)) << "the window is left to paint again";

  // Whatever is queued next is handled, and no paint comes back by itself.
  PostMessageW(window, WM_APP, 0, 0);
  application.Get().ProcessMessages();
  EXPECT_EQ(panel->appMessages, 1);
  EXPECT_EQ(panel->paints, paintsBefore + 1);
  EXPECT_EQ(application.Messages().size(), 1U);
}

}  // namespace
}  // namespace tk
