// The toolkit's platform-neutral operations do on Windows what the system's
// own calls do: the message record carries MSG's fields both ways, the
// application's filter sees and changes the queued message, and the form and
// session queries answer as the system does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/std_controls.h"
#include "toolkit/system_state.h"
#include "toolkit/tests/recording_application.h"
#include "toolkit/vocabulary.h"
#include "toolkit/win32/native_message.h"

namespace tk {
namespace {

using test_support::RecordingApplication;

// WM_APP + 11 lies in the range applications use for their own messages, so no system message
// shares it. Filter and ProbeForm record only this number.
constexpr UINT kProbe = WM_APP + 11;

TEST(MessageRecordTest, CarriesEveryFieldOfTheSystemsMessageBothWays) {
  // The cases cover an all-zero MSG, negative cursor points, a wParam with every bit set, lParam
  // -1 and 0x80000000, and time 0xFFFFFFFF. A field narrowed or sign-changed in either direction
  // of the round trip would show up in one of them.
  const MSG cases[] = {
      {nullptr, 0, 0, 0, 0, {0, 0}},
      {reinterpret_cast<HWND>(0x1234), WM_KEYDOWN, VK_F5, 0x003F0001, 77, {-1500, -700}},
      {reinterpret_cast<HWND>(0x10), WM_KEYUP, ~WPARAM{0}, -1, 0xFFFFFFFFu, {32767, -32768}},
      {reinterpret_cast<HWND>(0x20), WM_APP, 42, static_cast<LPARAM>(0x80000000u), 5, {1, 2}},
  };
  for (const MSG& original : cases) {
    SCOPED_TRACE(original.message);
    const TMsg message = FromNativeMsg(original);
    EXPECT_EQ(message.hwnd, original.hwnd);
    EXPECT_EQ(message.message, original.message);
    EXPECT_EQ(message.wParam, original.wParam);
    EXPECT_EQ(message.lParam, original.lParam);
    EXPECT_EQ(message.time, original.time);
    EXPECT_EQ(message.pt, (TPoint{original.pt.x, original.pt.y}));

    // back starts with values that differ from every case, so any field that ToNativeMsg leaves
    // unwritten fails its check.
    MSG back{reinterpret_cast<HWND>(0x99), 1, 2, 3, 4, {5, 6}};
    ToNativeMsg(message, back);
    EXPECT_EQ(back.hwnd, original.hwnd);
    EXPECT_EQ(back.message, original.message);
    EXPECT_EQ(back.wParam, original.wParam);
    EXPECT_EQ(back.lParam, original.lParam);
    EXPECT_EQ(back.time, original.time);
    EXPECT_EQ(back.pt.x, original.pt.x);
    EXPECT_EQ(back.pt.y, original.pt.y);
  }
}

// A control that notes the parent it still has while it is freed.
class ParentNotingControl : public TControl {
 public:
  ParentNotingControl(TComponent* owner, TWinControl** parentWhenFreed)
      : TControl(owner), parentWhenFreed_(parentWhenFreed) {}
  // The destructor stores Parent() as it stands at that moment.
  ~ParentNotingControl() override { *parentWhenFreed_ = Parent(); }

 private:
  TWinControl** parentWhenFreed_;
};

// A form owns its controls and parents many of them; as a component it frees
// them only after its window part is gone, which must not be reached then.
TEST(ControlLifetimeTest, AParentFreedBeforeTheControlsItOwnsLetsGoOfThemFirst) {
  for (const bool withWindow : {false, true}) {
    SCOPED_TRACE(withWindow);
    auto* panel = new TPanel(nullptr);
    // The pointer starts at the panel, so nullptr at the end proves both that the child was freed
    // and that it had already lost its parent by then.
    TWinControl* parentWhenFreed = panel;
    auto* child = new ParentNotingControl(panel, &parentWhenFreed);
    child->SetParent(panel);
    // In the second pass the panel has a window, so its destruction also tears that window down;
    // the child must have lost its parent in both passes.
    if (withWindow) panel->Handle();
    delete panel;
    EXPECT_EQ(parentWhenFreed, nullptr);
  }
}

// A hidden form that records the probe messages its window receives.
class ProbeForm : public TForm {
 public:
  ProbeForm() : TForm(nullptr) {
    BorderStyle = bsNone;
    SetBounds(40, 30, 120, 80);
    // The window exists from construction, so tests can post to it and read its bounds straight
    // away.
    CreateHandleTree();
  }
  std::vector<WPARAM> seen;

 protected:
  void WndProc(TMessage& message) override {
    // Only kProbe is recorded; every message still goes on to the form's own handling.
    if (message.Msg == kProbe) seen.push_back(message.WParam);
    TForm::WndProc(message);
  }
};

// The filter under test: what it saw, and what it does to the message.
struct Filter {
  std::vector<TMsg> seen;
  std::uintptr_t replaceWParam = 0;
  bool handle = false;
  // The filter records the message before changing it, so seen always holds the queued wParam. A
  // nonzero replaceWParam overwrites it in place, and handle sets handled.
  void OnMessage(TMsg& message, bool& handled) {
    if (message.message != kProbe) return;
    seen.push_back(message);
    if (replaceWParam != 0) message.wParam = replaceWParam;
    if (handle) handled = true;
  }
};

// ProcessMessage is called until it reports false, so the posted probe has been taken from the
// queue before the checks run.
void Drain(TApplication& application) {
  while (application.ProcessMessage()) {
  }
}

TEST(MessageFilterTest, SeesTheQueuedMessageAndItsChangesReachTheWindow) {
  struct Case {
    const char* name;
    std::uintptr_t replaceWParam;
    bool handle;
    std::vector<WPARAM> windowSees;
  };
  // The filter sees 7 in every case. The window sees 7 when untouched, the replaced 70 when
  // changed, and nothing when the filter marks the message handled.
  const Case cases[] = {
      {"untouched", 0, false, {7}},
      {"changed", 70, false, {70}},
      {"handled", 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingApplication application;
    ProbeForm form;
    Filter filter{{}, c.replaceWParam, c.handle};
    application.Get().OnMessage = TMessageEvent::Bind<&Filter::OnMessage>(&filter);
    ASSERT_NE(PostMessageW(form.Handle(), kProbe, 7, -3), FALSE);
    Drain(application.Get());
    ASSERT_EQ(filter.seen.size(), 1U);
    EXPECT_EQ(filter.seen[0].hwnd, form.Handle());
    EXPECT_EQ(filter.seen[0].wParam, 7U);
    EXPECT_EQ(filter.seen[0].lParam, -3);
    EXPECT_EQ(form.seen, c.windowSees);
    // Filtering raised nothing that reached the application's exception display.
    EXPECT_TRUE(application.Messages().empty());
  }
}

TEST(SystemStateTest, ControlKeyFollowsTheThreadsKeyboardState) {
  BYTE saved[256] = {};
  ASSERT_NE(GetKeyboardState(saved), FALSE);
  // The down, up, down sequence checks that both transitions are followed.
  for (const bool down : {true, false, true}) {
    BYTE state[256] = {};
    std::copy(std::begin(saved), std::end(saved), std::begin(state));
    // The high bit 0x80 marks a key as down. Control and N are set opposite to each other, so each
    // query must read its own key.
    state[VK_CONTROL] = down ? 0x80 : 0x00;
    state['N'] = down ? 0x00 : 0x80;
    ASSERT_NE(SetKeyboardState(state), FALSE);
    EXPECT_EQ(ControlKeyDown(), down);
    EXPECT_EQ(KeyDown(kVkControl), down);
    EXPECT_EQ(KeyDown(kVkN), !down);
  }
  SetKeyboardState(saved);
}

TEST(SystemStateTest, WorkAreaIsTheSystemsOwn) {
  RECT expected{};
  ASSERT_NE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &expected, 0), FALSE);
  EXPECT_EQ(WorkArea(), (TRect{expected.left, expected.top, expected.right, expected.bottom}));
}

TEST(FormWindowTest, BoundsAreTheWindowsOuterRectangleOnTheScreen) {
  RecordingApplication application;
  ProbeForm form;
  // SetBounds takes left, top, width and height, and WindowBounds gives left, top, right and
  // bottom: 40+120=160 and 30+80=110. Next, -20+200=180 and 15+90=105, with the negative left
  // kept.
  EXPECT_EQ(form.WindowBounds(), (TRect{40, 30, 160, 110}));
  form.SetBounds(-20, 15, 200, 90);
  EXPECT_EQ(form.WindowBounds(), (TRect{-20, 15, 180, 105}));
}

TEST(FormWindowTest, MinimizeIconizesTheWindow) {
  RecordingApplication application;
  ProbeForm form;
  ASSERT_EQ(IsIconic(form.Handle()), FALSE);
  form.Minimize();
  EXPECT_NE(IsIconic(form.Handle()), FALSE);
}

TEST(FormWindowTest, OwnTaskBarButtonGivesTheButtonAndNoOwner) {
  for (const bool own : {false, true}) {
    SCOPED_TRACE(own);
    RecordingApplication application;
    TForm* main = nullptr;
    // A main form exists first. With own false, the form gets an owner and no WS_EX_APPWINDOW;
    // with own true, it is the reverse.
    application.Get().CreateForm(main);
    ASSERT_EQ(application.Get().MainForm(), main);
    TForm form(nullptr);
    form.OwnTaskBarButton = own;
    form.CreateHandleTree();
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE));
    EXPECT_EQ((exStyle & WS_EX_APPWINDOW) != 0, own);
    EXPECT_EQ(GetWindow(form.Handle(), GW_OWNER) == nullptr, own);
  }
}

}  // namespace
}  // namespace tk
