// The cache dialog from the keyboard, with keys sent through the program's own
// message loop: Tab and Shift+Tab through the controls in their tab order,
// Space and Enter on the focused control, Escape as the close box, and the
// focus kept across openings. Nothing here ticks the browser box before a
// press of the button, so the prefix's URL cache is never purged.

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "cache/clean_cache_form.h"
#include "cache/tests/modal_probe.h"
#include "tests/support/message_pump.h"
#include "toolkit/forms.h"

namespace {

using cache::test_support::InsideModalLoop;

// The dialog's controls as the design lists them, with their tab numbers; the
// two labels take no focus and have none.
std::vector<tk::TWinControl*> DesignedTabOrder() {
  std::vector<std::pair<int, tk::TWinControl*>> designed = {
      {1, Form3->CheckBox1}, {3, Form3->Button1}, {0, Form3->CheckBox2},
      {4, Form3->ListBox1},  {2, Form3->Edit1},
  };
  std::sort(designed.begin(), designed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<tk::TWinControl*> order;
  for (const auto& entry : designed) order.push_back(entry.second);
  return order;
}

// The designed order less what cannot take the focus now.
std::vector<HWND> ReachableNow() {
  std::vector<HWND> reachable;
  for (tk::TWinControl* control : DesignedTabOrder()) {
    HWND hwnd = control->Handle();
    if (IsWindowVisible(hwnd) != FALSE && IsWindowEnabled(hwnd) != FALSE) reachable.push_back(hwnd);
  }
  return reachable;
}

// Presses and releases a key on the focused window, with Shift held or not,
// and lets the loop handle it.
void Press(WORD key, bool shift = false) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr) << "no window has the focus";
  PostMessageW(focus, WM_KEYDOWN, key, 1);
  PostMessageW(focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001U));
  support::PumpPending();
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

bool Checked(tk::TCheckBox* box) {
  return SendMessageW(box->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int LineCount() {
  return static_cast<int>(SendMessageW(Form3->ListBox1->Handle(), LB_GETCOUNT, 0, 0));
}

void SetEditText(const wchar_t* text) {
  SendMessageW(Form3->Edit1->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

void FocusByTab(tk::TWinControl* control) {
  for (int i = 0; i < 8 && GetFocus() != control->Handle(); ++i) Press(VK_TAB);
  ASSERT_EQ(GetFocus(), control->Handle());
}

// Runs first: the dialog has never been shown.
TEST(CacheDialogKeys, FirstOpeningFocusesTheFirstControlAndTabWalksTheTabOrder) {
  InsideModalLoop probe;
  HWND atOpening = nullptr;
  std::vector<HWND> reachable;
  std::vector<HWND> forward;
  std::vector<HWND> backward;
  probe.Open(
      [&] {
        atOpening = GetFocus();
        reachable = ReachableNow();
        for (size_t i = 0; i <= reachable.size(); ++i) {
          Press(VK_TAB);
          forward.push_back(GetFocus());
        }
        for (size_t i = 0; i <= reachable.size(); ++i) {
          Press(VK_TAB, true);
          backward.push_back(GetFocus());
        }
      },
      WM_CLOSE, 0);

  ASSERT_FALSE(reachable.empty());
  // The button is disabled until YES is typed, so it is passed over.
  EXPECT_EQ(std::count(reachable.begin(), reachable.end(), Form3->Button1->Handle()), 0);
  EXPECT_EQ(atOpening, reachable.front());
  const size_t n = reachable.size();
  for (size_t i = 0; i <= n; ++i) {
    EXPECT_EQ(forward[i], reachable[(i + 1) % n]) << "Tab number " << i + 1;
    // Back from where the forward walk ended, one step at a time.
    EXPECT_EQ(backward[i], reachable[(n + 1 - (i + 1)) % n]) << "Shift+Tab number " << i + 1;
  }
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogKeys, TabPassesOverDisabledAndHiddenControls) {
  InsideModalLoop probe;
  HWND afterFlashBox = nullptr;
  HWND afterEditWithYes = nullptr;
  probe.Open(
      [&] {
        Form3->CheckBox1->Hide();
        Form3->CheckBox2->SetFocus();
        Press(VK_TAB);
        afterFlashBox = GetFocus();
        Form3->CheckBox1->Show();

        SetEditText(L"YES");  // enables the button
        Form3->Edit1->SetFocus();
        Press(VK_TAB);
        afterEditWithYes = GetFocus();
        SetEditText(L"");
      },
      WM_CLOSE, 0);
  EXPECT_EQ(afterFlashBox, Form3->Edit1->Handle());
  EXPECT_EQ(afterEditWithYes, Form3->Button1->Handle());
}

TEST(CacheDialogKeys, SpaceTogglesABoxAndSpaceOrEnterPressesTheButton) {
  InsideModalLoop probe;
  std::vector<bool> browserTicks;
  int linesBySpace = 0;
  int linesByEnter = 0;
  int linesByEnterOnEdit = 0;
  probe.Open(
      [&] {
        FocusByTab(Form3->CheckBox1);
        browserTicks.push_back(Checked(Form3->CheckBox1));
        Press(VK_SPACE);
        browserTicks.push_back(Checked(Form3->CheckBox1));
        Press(VK_SPACE);
        browserTicks.push_back(Checked(Form3->CheckBox1));

        // Only the Flash box ticked: a press appends its line and purges nothing.
        ASSERT_FALSE(Checked(Form3->CheckBox1));
        ASSERT_TRUE(Checked(Form3->CheckBox2));
        SetEditText(L"yes");
        FocusByTab(Form3->Edit1);
        int before = LineCount();
        Press(VK_RETURN);
        linesByEnterOnEdit = LineCount() - before;

        FocusByTab(Form3->Button1);
        before = LineCount();
        Press(VK_SPACE);
        linesBySpace = LineCount() - before;
        before = LineCount();
        Press(VK_RETURN);
        linesByEnter = LineCount() - before;
      },
      WM_CLOSE, 0);
  EXPECT_EQ(browserTicks, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(linesByEnterOnEdit, 0) << "Enter presses only a focused button";
  EXPECT_EQ(linesBySpace, 1);
  EXPECT_EQ(linesByEnter, 1);
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogKeys, EscapeClosesLikeTheCloseBoxAndReopeningGivesBackTheFocus) {
  InsideModalLoop probe;
  bool closedByEscape = false;
  const int result = probe.Open(
      [&] {
        FocusByTab(Form3->Edit1);
        Press(VK_ESCAPE);
        closedByEscape = Form3->ModalResult == tk::mrCancel && !Form3->Visible();
      },
      WM_CLOSE, 0);
  EXPECT_TRUE(closedByEscape);
  EXPECT_EQ(result, tk::mrCancel);
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });
  // The probe's own close, which Escape made needless, must not meet the
  // next opening.
  support::PumpPending();

  HWND atReopening = nullptr;
  probe.Open([&] { atReopening = GetFocus(); }, WM_CLOSE, 0);
  EXPECT_EQ(atReopening, Form3->Edit1->Handle());
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

}  // namespace
