// The launcher's page: restyling of every completed document, the test
// button, the background picture, and the launcher's message filter.

#include <gtest/gtest.h>

#include "deployment.h"
#include "launcher/enter_form.h"
#include "launcher/tests/form_test_helpers.h"
#include "toolkit/std_controls.h"
#include "toolkit/win32/native_message.h"

namespace {

using browser::ScriptedPart;
using browser::ScriptedStyleWrite;
using launcher::test_support::StandIn;

// The one script each completed document gets, whatever its mode and whether it came through the
// control or not.
const std::wstring kBackgroundScript = L"document.body.style.backgroundColor='#0e0905';";

// Fails any page test that adds to the application's reported errors.
class LauncherPage : public testing::Test {
 protected:
  // Counts the errors already reported, so TearDown sees only those this test caused.
  void SetUp() override { errors_ = app::test_support::ReportedErrors().size(); }
  void TearDown() override { EXPECT_EQ(app::test_support::ReportedErrors().size(), errors_); }

  // The reference dynamic_cast throws std::bad_cast unless the browser's host is a
  // ScriptedBrowser.
  browser::ScriptedBrowser& standIn_ = StandIn(Form1->WebBrowser1);

 private:
  size_t errors_ = 0;
};

// One document completion: the document's compatMode and URL, and whether it arrives through the
// control's own event or a direct handler call.
struct Completion {
  const char* name;
  std::wstring compatMode;
  std::wstring url;
  bool throughTheControl;  // else the handler is called as for a sub-frame
};

TEST_F(LauncherPage, EveryCompletedDocumentIsRestyled) {
  const Completion cases[] = {
      {"standards page", L"CSS1Compat", L"http://127.0.0.1/login.html", true},
      {"quirks page", L"BackCompat", L"http://127.0.0.1/login.html", true},
      {"blank page", L"CSS1Compat", L"about:blank", true},
      {"sub-frame", L"CSS1Compat", L"http://127.0.0.1/frame.html", false},
      {"sub-frame of a quirks page", L"BackCompat", L"about:blank", false},
  };
  for (const Completion& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh document per case, so the scripts and style writes read below are this case's alone.
    browser::ScriptedDocument document;
    document.compatMode = c.compatMode;
    standIn_.SetDocument(document);
    // Moved far off so the handler has to put the browser back to -3; both the toolkit's Left and
    // the native window are checked afterwards.
    Form1->WebBrowser1->SetLeft(-1000);
    if (c.throughTheControl) {
      standIn_.RaiseDocumentComplete(c.url);
    } else {
      browser::NavValue url(std::wstring(c.url));
      // Called directly with a null dispatch pointer instead of going through the control.
      Form1->WebBrowser1DocumentComplete(Form1->WebBrowser1, nullptr, url);
    }

    auto scripts = standIn_.Scripts();
    // Exactly one script: running the restyle twice within one completion would show here.
    ASSERT_EQ(scripts.size(), 1U);
    EXPECT_EQ(scripts[0].code, kBackgroundScript);
    EXPECT_EQ(scripts[0].language, L"JavaScript");
    const std::vector<ScriptedStyleWrite> hidden{{L"overflow", L"hidden"}};
    const std::vector<ScriptedStyleWrite> none;
    // In standards mode the root element scrolls, so overflow is hidden there; in quirks mode the
    // body scrolls and takes it instead. Each case expects exactly one write on one part and none
    // on the other.
    bool standards = c.compatMode == L"CSS1Compat";
    EXPECT_EQ(standIn_.StyleWrites(ScriptedPart::spRootStyle), standards ? hidden : none);
    EXPECT_EQ(standIn_.StyleWrites(ScriptedPart::spBodyStyle), standards ? none : hidden);
    EXPECT_EQ(Form1->WebBrowser1->Left(), -3);
    EXPECT_EQ(launcher::test_support::BoundsInParent(Form1->WebBrowser1->Handle()).left, -3);
  }
  // After all cases, every reference the handler took on the document has been released, and none
  // more than once.
  EXPECT_EQ(standIn_.LiveReferences(), 0);
  EXPECT_EQ(standIn_.OverReleases(), 0);
}

TEST_F(LauncherPage, TheTestButtonLoadsTheAddressAsTyped) {
  auto& navigations = standIn_.Navigations();
  const std::wstring initial = Form1->Edit1->Text();
  // A direct handler call navigates to the edit box's text, still its initial address here.
  Form1->Button1Click(Form1->Button1);
  ASSERT_FALSE(navigations.empty());
  EXPECT_EQ(navigations.back().url, L"http://" QV_HOST_10_LOGIN L"/clientindex.do?gid=212");

  // A real press of the button; the text goes as it stands, spaces and all.
  const std::wstring typed = L"  http://127.0.0.1:18731/Some Page.html?a=1&b=%20  ";
  Form1->Edit1->SetText(typed);
  size_t before = navigations.size();
  // BM_CLICK goes through the native button to its click handler; exactly one navigation must
  // follow, with the text neither trimmed nor escaped.
  SendMessageW(Form1->Button1->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(navigations.size(), before + 1);
  EXPECT_EQ(navigations.back().url, typed);
  // Restores the initial address for tests that read it later.
  Form1->Edit1->SetText(initial);
}

TEST_F(LauncherPage, TheBackgroundPictureDoesNothingWhenClicked) {
  // A blank document first, so the empty-scripts check sees only this test's scripts.
  standIn_.SetDocument({});
  size_t navigations = standIn_.Navigations().size();
  int stops = standIn_.StopCount();
  Form1->Image1Click(Form1->Image1);
  launcher::test_support::ClickAt(Form1->Handle(), 100, 300);
  EXPECT_EQ(standIn_.Navigations().size(), navigations);
  EXPECT_EQ(standIn_.StopCount(), stops);
  EXPECT_TRUE(standIn_.Scripts().empty());
  // Clicking the picture must not hide the launcher.
  EXPECT_TRUE(Form1->Visible());
}

// The launcher's filter, called as the application would call it.
enum class Target { kInsideBrowser, kLauncher, kBrowserPanel, kLinkPanel, kEdit };

// The browser's inner window is a descendant of WebBrowser1's own handle, not that handle; the
// filter test asserts this before using it.
HWND WindowOf(Target target) {
  switch (target) {
    case Target::kInsideBrowser:
      return Form1->WebBrowser1->BrowserWindow();
    case Target::kLauncher:
      return Form1->Handle();
    case Target::kBrowserPanel:
      return Form1->Panel1->Handle();
    case Target::kLinkPanel:
      return Form1->Btn_YXGW_Panel->Handle();
    case Target::kEdit:
      return Form1->Edit1->Handle();
  }
  // Reached only for a value outside the enumerators.
  return nullptr;
}

// GetKeyState reads the thread's keyboard state, which a test may set.
class ControlKey {
 public:
  // Sets the control key's state for this thread in a copy of the current state, so every other
  // key keeps its state.
  explicit ControlKey(bool down) {
    GetKeyboardState(saved_);
    BYTE state[256];
    CopyMemory(state, saved_, sizeof(state));
    // The high bit marks a key as down, which makes GetKeyState return a negative value.
    state[VK_CONTROL] = down ? 0x80 : 0;
    // The left control key is set to match, so either key reads the same.
    state[VK_LCONTROL] = state[VK_CONTROL];
    SetKeyboardState(state);
  }
  // Restores the saved state at scope end, so each case and later tests start from the keyboard as
  // it was.
  ~ControlKey() { SetKeyboardState(saved_); }
  // No copies, since each copy's destructor would restore the state again.
  ControlKey(const ControlKey&) = delete;
  ControlKey& operator=(const ControlKey&) = delete;

 private:
  BYTE saved_[256] = {};
};

struct Filtered {
  const char* name;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool ctrl;
  Target target;
  // What the filter should report when the flag starts false.
  bool handled;
};

TEST_F(LauncherPage, TheFilterSwallowsCtrlNAndRightClicksInTheBrowser) {
  ASSERT_NE(WindowOf(Target::kInsideBrowser), nullptr);
  ASSERT_NE(IsChild(Form1->WebBrowser1->Handle(), WindowOf(Target::kInsideBrowser)), FALSE);
  // A key-down whose lParam has only bit 31 set, the transition bit a release carries; the filter
  // must not take it as a press.
  const LPARAM released = static_cast<LPARAM>(0x80000000U);
  // Ctrl+N is swallowed on every window tested, but only as a key-down with Ctrl held and bit 31
  // clear; 0xC0310001 is the press's lParam with bits 30 and 31 added. Right presses, right double
  // clicks and context menus are swallowed only inside the browser; right releases, left presses
  // and right presses elsewhere pass.
  const Filtered cases[] = {
      {"Ctrl+N in the browser", WM_KEYDOWN, 'N', 0x00310001, true, Target::kInsideBrowser, true},
      {"Ctrl+N in the edit box", WM_KEYDOWN, 'N', 0x00310001, true, Target::kEdit, true},
      {"Ctrl+N on the launcher", WM_KEYDOWN, 'N', 0x00310001, true, Target::kLauncher, true},
      {"N alone", WM_KEYDOWN, 'N', 0x00310001, false, Target::kInsideBrowser, false},
      {"Ctrl+M", WM_KEYDOWN, 'M', 0x00320001, true, Target::kInsideBrowser, false},
      {"Ctrl+N with bit 31", WM_KEYDOWN, 'N', released, true, Target::kInsideBrowser, false},
      {"Ctrl+N released", WM_KEYUP, 'N', static_cast<LPARAM>(0xC0310001U), true,
       Target::kInsideBrowser, false},
      {"Ctrl+N as a character", WM_CHAR, 0x0E, 0x00310001, true, Target::kInsideBrowser, false},
      {"right press in the browser", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), false,
       Target::kInsideBrowser, true},
      {"right double click in the browser", WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(5, 5), false,
       Target::kInsideBrowser, true},
      {"context menu in the browser", WM_CONTEXTMENU, 0, MAKELPARAM(600, 400), false,
       Target::kInsideBrowser, true},
      {"non-client right press in the browser", WM_NCRBUTTONDOWN, HTCLIENT, MAKELPARAM(600, 400),
       false, Target::kInsideBrowser, true},
      {"non-client right double click in the browser", WM_NCRBUTTONDBLCLK, HTCLIENT,
       MAKELPARAM(600, 400), false, Target::kInsideBrowser, true},
      {"right release in the browser", WM_RBUTTONUP, 0, MAKELPARAM(5, 5), false,
       Target::kInsideBrowser, false},
      {"left press in the browser", WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), false,
       Target::kInsideBrowser, false},
      {"right press on the picture", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 300), false,
       Target::kLauncher, false},
      {"context menu on the picture", WM_CONTEXTMENU, 0, MAKELPARAM(600, 400), false,
       Target::kLauncher, false},
      {"right press on the browser's panel", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1), false,
       Target::kBrowserPanel, false},
      {"right press on a link button", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), false,
       Target::kLinkPanel, false},
      {"right press in the edit box", WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5), false,
       Target::kEdit, false},
  };
  for (const Filtered& c : cases) {
    SCOPED_TRACE(c.name);
    // Scoped to one iteration, so the state is restored before the next case sets its own.
    ControlKey ctrl(c.ctrl);
    // The filter reads Ctrl through GetKeyState, so the case stops if the set state did not take.
    ASSERT_EQ(GetKeyState(VK_CONTROL) < 0, c.ctrl);
    // Builds the toolkit message from a native MSG with zero time and point.
    tk::TMsg msg =
        tk::FromNativeMsg(MSG{WindowOf(c.target), c.message, c.wParam, c.lParam, 0, {0, 0}});
    bool handled = false;
    // Called as the application's message hook: the flag starts false and the filter sets it to
    // swallow the message.
    Form1->AEMessage(msg, handled);
    EXPECT_EQ(handled, c.handled);
    // Set by someone before: never taken back.
    handled = true;
    Form1->AEMessage(msg, handled);
    EXPECT_TRUE(handled);
  }
}

}  // namespace
