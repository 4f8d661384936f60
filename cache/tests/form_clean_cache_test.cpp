// The cache dialog as the program builds it at start-up, driven through its
// real controls: the layout, the typed confirmation, the cleaning on WinINet's
// real URL cache, and the state it keeps across modal openings.
//
// The program shares the test session's prefix: a click with the browser box
// ticked empties that prefix's URL cache but for its cookies.

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "browser/wininet_url_cache.h"
#include "cache/clean_cache_form.h"
#include "cache/tests/modal_probe.h"
#include "cache/url_cache.h"
#include "launcher/enter_form.h"
#include "tests/support/message_pump.h"
#include "tests/support/url_cache_entries.h"
#include "tests/support/window_text.h"

namespace {

using cache::test_support::InsideModalLoop;
using support::InUrlCache;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The lines are spelled out here, so the tests check the visible text rather than the program's
// own constants.
constexpr wchar_t kBrowserLine[] = L"浏览器缓存清理成功！";
constexpr wchar_t kBrowserFailedLine[] = L"浏览器缓存清理失败！";
constexpr wchar_t kFlashLine[] = L"Flash缓存清理成功！";
// Every entry and cookie the tests create lives under this site.
constexpr char kSite[] = "http://qv-dialog.invalid/";

// ------------------------------------------------------------ reading back

struct Box {
  int left, top, width, height;
  // The defaulted comparison lets EXPECT_EQ compare whole rectangles, and PrintTo gives gtest a
  // readable form when they differ.
  bool operator==(const Box&) const = default;
};

void PrintTo(const Box& b, std::ostream* os) {
  *os << b.left << "," << b.top << " " << b.width << "x" << b.height;
}

// Position and size of a child window in its parent's client area.
Box ChildBounds(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // The RECT is read as two POINTs, and a null source maps both screen corners into the parent's
  // client coordinates; corners (23,32) and (168,49) give 23,32 145x17.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Reads the items back through the list box's own messages, so the checks see what the control
// holds.
std::vector<std::wstring> Lines() {
  HWND list = Form3->ListBox1->Handle();
  std::vector<std::wstring> lines;
  auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // One extra unit holds the terminating null that LB_GETTEXT writes, and the resize then drops
    // it.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    lines.push_back(text);
  }
  return lines;
}

// The lines a piece of work appended to the list.
std::vector<std::wstring> LinesAppendedBy(const std::function<void()>& work) {
  const std::vector<std::wstring> before = Lines();
  work();
  const std::vector<std::wstring> after = Lines();
  EXPECT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()))
      << "lines already there changed";
  // Only the tail past the old count is returned; for example, two lines before and four after
  // give the last two.
  return {after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end()};
}

bool Checked(tk::TCheckBox* box) {
  return SendMessageW(box->Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool ButtonEnabled() {
  return IsWindowEnabled(Form3->Button1->Handle()) != FALSE;
}

// ------------------------------------------------------------ user input

// Replaces the edit box's text as a paste would; the edit control itself
// tells the dialog of the change.
void SetEditText(const std::wstring& text) {
  SendMessageW(Form3->Edit1->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void TypeChar(wchar_t ch) {
  HWND edit = Form3->Edit1->Handle();
  auto length = GetWindowTextLengthW(edit);
  // The caret goes to the end first, so a character is appended and a backspace removes the last
  // one.
  SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(length), length);  // caret at the end
  SendMessageW(edit, WM_CHAR, ch, 1);
}

void ClickButton() {
  SendMessageW(Form3->Button1->Handle(), BM_CLICK, 0, 0);
}

// Ticks or unticks a box by clicking it, as the user would.
void Tick(tk::TCheckBox* box, bool ticked) {
  // The box is clicked only when its state differs, so it gets the user's path through its click
  // handling and is never toggled away from the wanted state.
  if (Checked(box) != ticked) SendMessageW(box->Handle(), BM_CLICK, 0, 0);
  ASSERT_EQ(Checked(box), ticked);
}

// A confirmed dialog with the given boxes.
void Prepare(bool browser, bool flash) {
  Tick(Form3->CheckBox1, browser);
  Tick(Form3->CheckBox2, flash);
  // The edit's own change notification enables the button, which the assertion then requires.
  SetEditText(L"yes");
  ASSERT_TRUE(ButtonEnabled());
}

// ------------------------------------------------------------ the URL cache

// One entry as a page load leaves it, without headers.
void CommitEntry(const std::string& url) {
  support::CommitUrlCacheEntry(url, "txt", "quorvale");
}

std::string CookiesOf(const char* site) {
  char cookie[512] = {};
  DWORD size = sizeof cookie;
  // A failed lookup, including a site without cookies, gives an empty string, so HasSubstr simply
  // fails.
  if (InternetGetCookieA(site, nullptr, cookie, &size) == FALSE) return {};
  return cookie;
}

// ------------------------------------------------------------ first state

// What the dialog showed before any test touched it.
struct FirstState {
  bool visible = true;
  std::wstring text;
  bool buttonEnabled = true;
  bool browserTicked = true;
  bool flashTicked = false;
  std::vector<std::wstring> lines;
};

FirstState& First() {
  // A function-local static is made on first use, whatever the order of static initialisation
  // across files.
  static FirstState state;
  return state;
}

class FirstStateRecorder : public testing::Environment {
 public:
  // A global environment's SetUp runs before the first test, so it captures the dialog as start-up
  // left it, before any test ticks or types.
  void SetUp() override {
    ASSERT_NE(Form3, nullptr);
    First().visible = IsWindowVisible(Form3->Handle()) != FALSE;
    First().text = support::WindowText(Form3->Edit1->Handle());
    First().buttonEnabled = ButtonEnabled();
    First().browserTicked = Checked(Form3->CheckBox1);
    First().flashTicked = Checked(Form3->CheckBox2);
    First().lines = Lines();
  }
};

// Registering during static initialisation puts the recorder in place before the tests run.
const auto* const kFirstStateRecorder =
    testing::AddGlobalTestEnvironment(new FirstStateRecorder);  // gtest owns it

// Start-up leaves the dialog hidden, with only the Flash box ticked and an empty edit box, and
// therefore a grey button.
TEST(CacheDialogLayout, FirstStateAfterStartUp) {
  EXPECT_FALSE(First().visible);
  EXPECT_EQ(First().text, L"");
  EXPECT_FALSE(First().buttonEnabled);
  EXPECT_FALSE(First().browserTicked);
  EXPECT_TRUE(First().flashTicked);
  EXPECT_THAT(First().lines, IsEmpty());
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogLayout, DialogFrameCaptionAndClientSize) {
  HWND dialog = Form3->Handle();
  EXPECT_EQ(support::WindowText(dialog), L"清理缓存");
  RECT client;
  GetClientRect(dialog, &client);
  // The client area is checked rather than the window, so the frame's theme metrics do not matter.
  EXPECT_EQ(client.right, 330);
  EXPECT_EQ(client.bottom, 337);

  const auto style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_NE(style & WS_SYSMENU, 0U);
  // Either flag counts as the modal dialog frame.
  EXPECT_TRUE((style & DS_MODALFRAME) != 0 || (exStyle & WS_EX_DLGMODALFRAME) != 0);
  // Fixed: no sizing border, no minimize or maximize box.
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0U);
  // A top-level window, not a child of another form.
  EXPECT_EQ(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_CHILD, 0);
}

// One windowed control, with its expected window class and its bounds in the dialog's client area.
struct ControlCase {
  const char* name;
  std::function<tk::TWinControl*()> control;
  const wchar_t* className;
  Box bounds;
};

std::vector<ControlCase> WindowedControls() {
  return {
      {"CheckBox2", [] { return Form3->CheckBox2; }, L"Button", {184, 32, 137, 17}},
      {"CheckBox1", [] { return Form3->CheckBox1; }, L"Button", {23, 32, 145, 17}},
      {"Edit1", [] { return Form3->Edit1; }, L"Edit", {24, 160, 161, 27}},
      {"Button1", [] { return Form3->Button1; }, L"Button", {191, 156, 120, 35}},
      {"ListBox1", [] { return Form3->ListBox1; }, L"ListBox", {24, 203, 287, 106}},
  };
}

TEST(CacheDialogLayout, ControlsAreSystemControlsWhereDesigned) {
  for (const ControlCase& c : WindowedControls()) {
    SCOPED_TRACE(c.name);
    HWND hwnd = c.control()->Handle();
    EXPECT_EQ(GetParent(hwnd), Form3->Handle());
    wchar_t className[64] = {};
    GetClassNameW(hwnd, className, 64);
    // Class names are compared without regard to case, and a mismatch prints only the name's
    // length.
    EXPECT_EQ(CompareStringOrdinal(className, -1, c.className, -1, TRUE), CSTR_EQUAL)
        << "class " << std::wstring(className).size();
    EXPECT_EQ(ChildBounds(hwnd), c.bounds);
  }
  const auto checkStyle = [](tk::TCheckBox* box) {
    return static_cast<DWORD>(GetWindowLongPtrW(box->Handle(), GWL_STYLE)) & BS_TYPEMASK;
  };
  // BS_TYPEMASK keeps the button type alone; an auto check box toggles itself when clicked, which
  // Tick relies on.
  EXPECT_EQ(checkStyle(Form3->CheckBox1), static_cast<DWORD>(BS_AUTOCHECKBOX));
  EXPECT_EQ(checkStyle(Form3->CheckBox2), static_cast<DWORD>(BS_AUTOCHECKBOX));
}

TEST(CacheDialogLayout, EveryControlWritesInTahomaSixteenPixelsHigh) {
  for (const ControlCase& c : WindowedControls()) {
    SCOPED_TRACE(c.name);
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    auto font = reinterpret_cast<HFONT>(SendMessageW(c.control()->Handle(), WM_GETFONT, 0, 0));
    ASSERT_NE(font, nullptr);
    LOGFONTW logFont{};
    ASSERT_EQ(GetObjectW(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
    // A negative lfHeight is the character height in pixels without internal leading, so -16 asks
    // for 16-pixel characters.
    EXPECT_EQ(logFont.lfHeight, -16);
    EXPECT_STREQ(logFont.lfFaceName, L"Tahoma");
    EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
  }
  // The labels have no window; they draw with the dialog's font.
  for (tk::TLabel* label : {Form3->Label1, Form3->Label2}) {
    EXPECT_EQ(label->Font().Height, -16);
    EXPECT_EQ(label->Font().Name, L"Tahoma");
  }
}

TEST(CacheDialogLayout, TextsOfControlsAndLabels) {
  EXPECT_EQ(support::WindowText(Form3->CheckBox2->Handle()), L"清理Flash缓存");
  EXPECT_EQ(support::WindowText(Form3->CheckBox1->Handle()), L"清理浏览器缓存");
  EXPECT_EQ(support::WindowText(Form3->Button1->Handle()), L"清理缓存");
  // Full-width comma and question mark; then a full-width comma followed by
  // ASCII quotes and colon.
  EXPECT_EQ(Form3->Label1->Caption(),
            L"该操作会删除缓存中所有的文件和状态\xFF0C是否继续清理缓存\xFF1F");
  EXPECT_EQ(Form3->Label2->Caption(), L"若继续\xFF0C在输入框中输入\"YES\":");
  EXPECT_TRUE(Form3->Label1->WordWrap);
  EXPECT_TRUE(Form3->Label2->WordWrap);
  // Label bounds come from the control's properties, because a label has no window to measure.
  const std::vector<std::pair<tk::TLabel*, Box>> labels = {{Form3->Label1, {23, 76, 288, 38}},
                                                           {Form3->Label2, {23, 120, 222, 19}}};
  for (const auto& [label, bounds] : labels) {
    EXPECT_EQ((Box{label->Left(), label->Top(), label->Width(), label->Height()}), bounds);
  }
}

TEST(CacheDialogLayout, TheEditBoxTakesTextOfAnyLength) {
  // The system's own ceiling of an edit box, not the short default.
  EXPECT_GE(static_cast<uint64_t>(SendMessageW(Form3->Edit1->Handle(), EM_GETLIMITTEXT, 0, 0)),
            0x7FFFFFFEU);
}

TEST(CacheDialogLayout, ListItemsAreNineteenPixelsHigh) {
  EXPECT_EQ(SendMessageW(Form3->ListBox1->Handle(), LB_GETITEMHEIGHT, 0, 0), 19);
}

TEST(CacheDialogLayout, TabOrderFollowsTheDesign) {
  // The system moves the focus through tab stops in the z order of the
  // children.
  std::vector<HWND> stops;
  for (HWND child = GetWindow(Form3->Handle(), GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    // Only children with WS_TABSTOP count, so windowless labels never appear here.
    if ((GetWindowLongPtrW(child, GWL_STYLE) & WS_TABSTOP) != 0) stops.push_back(child);
  }
  EXPECT_THAT(stops, ElementsAre(Form3->CheckBox2->Handle(), Form3->CheckBox1->Handle(),
                                 Form3->Edit1->Handle(), Form3->Button1->Handle(),
                                 Form3->ListBox1->Handle()));
}

// ------------------------------------------------------------ confirmation

TEST(CacheDialogConfirmation, OnlyYesInAnyCaseEnablesTheButton) {
  const std::vector<std::pair<std::wstring, bool>> cases = {
      {L"YES", true},   {L"yes", true},
      {L"Yes", true},   {L"yEs", true},
      {L" yes", false}, {L"yes ", false},
      {L"ye", false},   {L"yess", false},
      {L"", false},     {L"\xFF59\xFF45\xFF53", false},  // full-width letters
  };
  for (const auto& [text, enabled] : cases) {
    // From an opposite state, so that every case must change the button.
    SetEditText(enabled ? L"no" : L"YES");
    ASSERT_EQ(ButtonEnabled(), !enabled);
    SetEditText(text);
    EXPECT_EQ(support::WindowText(Form3->Edit1->Handle()), text);
    // The failure message reports only the text's length.
    EXPECT_EQ(ButtonEnabled(), enabled) << "text of " << text.size() << " units";
    // The window's enabled state and the control's own property must agree.
    EXPECT_EQ(Form3->Button1->Enabled(), enabled);
  }
}

// Y, e and S make three units that lower to yes; the backspace leaves two, and '!' after s makes
// four, so the button goes grey each time.
TEST(CacheDialogConfirmation, TypingLetterByLetterAndDeletingOne) {
  SetEditText(L"");
  ASSERT_FALSE(ButtonEnabled());
  TypeChar(L'Y');
  EXPECT_FALSE(ButtonEnabled());
  TypeChar(L'e');
  EXPECT_FALSE(ButtonEnabled());
  TypeChar(L'S');
  EXPECT_EQ(support::WindowText(Form3->Edit1->Handle()), L"YeS");
  EXPECT_TRUE(ButtonEnabled());
  TypeChar(L'\b');
  EXPECT_EQ(support::WindowText(Form3->Edit1->Handle()), L"Ye");
  EXPECT_FALSE(ButtonEnabled());
  TypeChar(L's');
  EXPECT_TRUE(ButtonEnabled());
  TypeChar(L'!');
  EXPECT_FALSE(ButtonEnabled());
}

// ------------------------------------------------------------ cleaning

TEST(CacheDialogCleaning, BothBoxesPurgeTheUrlCacheButItsCookies) {
  const std::string page = std::string(kSite) + "both.html";
  CommitEntry(page);
  ASSERT_TRUE(InUrlCache(page));
  // A cookie with an expiry is persistent, so WinINet stores it as a cookie entry that the purge
  // must skip.
  ASSERT_TRUE(InternetSetCookieA(kSite, "qvdialog", "kept; expires=Fri, 01-Jan-2049 00:00:00 GMT"));
  ASSERT_NO_FATAL_FAILURE(Prepare(true, true));

  // LinesAppendedBy reads the list before and after the click.
  EXPECT_THAT(LinesAppendedBy(ClickButton), ElementsAre(kBrowserLine, kFlashLine));

  EXPECT_FALSE(InUrlCache(page));
  EXPECT_THAT(CookiesOf(kSite), HasSubstr("qvdialog=kept"));
  // The dialog stays as it was: open to another click.
  EXPECT_EQ(support::WindowText(Form3->Edit1->Handle()), L"yes");
  EXPECT_TRUE(ButtonEnabled());
  EXPECT_TRUE(Checked(Form3->CheckBox1));
  EXPECT_TRUE(Checked(Form3->CheckBox2));
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogCleaning, TwoClicksAppendFourLinesInOrder) {
  ASSERT_NO_FATAL_FAILURE(Prepare(true, true));
  const auto appended = LinesAppendedBy([] {
    ClickButton();
    ClickButton();
  });
  // Nothing clears the list between clicks, so each full cleaning appends its pair after the
  // previous one.
  EXPECT_THAT(appended, ElementsAre(kBrowserLine, kFlashLine, kBrowserLine, kFlashLine));
}

TEST(CacheDialogCleaning, FlashBoxAloneAppendsItsLineAndDeletesNothing) {
  const std::string page = std::string(kSite) + "flash-only.html";
  CommitEntry(page);
  ASSERT_NO_FATAL_FAILURE(Prepare(false, true));

  EXPECT_THAT(LinesAppendedBy(ClickButton), ElementsAre(kFlashLine));

  EXPECT_TRUE(InUrlCache(page));
  // The entry survived, so the test removes it itself and leaves the cache as it found it.
  DeleteUrlCacheEntryA(page.c_str());
}

TEST(CacheDialogCleaning, BrowserBoxAloneAppendsItsLineOnly) {
  const std::string page = std::string(kSite) + "browser-only.html";
  CommitEntry(page);
  ASSERT_NO_FATAL_FAILURE(Prepare(true, false));

  EXPECT_THAT(LinesAppendedBy(ClickButton), ElementsAre(kBrowserLine));

  // With the Flash box unticked, only the browser line is added.
  EXPECT_FALSE(InUrlCache(page));
}

TEST(CacheDialogCleaning, NoBoxTickedDoesNothing) {
  const std::string page = std::string(kSite) + "none.html";
  CommitEntry(page);
  ASSERT_NO_FATAL_FAILURE(Prepare(false, false));

  EXPECT_THAT(LinesAppendedBy(ClickButton), IsEmpty());

  EXPECT_TRUE(InUrlCache(page));
  DeleteUrlCacheEntryA(page.c_str());
}

TEST(CacheDialogCleaning, AFailingTextCleansNothing) {
  const std::string page = std::string(kSite) + "refused.html";
  CommitEntry(page);
  ASSERT_NO_FATAL_FAILURE(Prepare(true, true));

  // Through the edit box: the button goes grey and a click on it is lost.
  SetEditText(L"yes ");
  ASSERT_FALSE(ButtonEnabled());
  EXPECT_THAT(LinesAppendedBy(ClickButton), IsEmpty());

  // The button still enabled while the text no longer passes (the change
  // event silenced): the click handler tests the text itself.
  SetEditText(L"yes");
  ASSERT_TRUE(ButtonEnabled());
  // Clearing OnChange keeps the button enabled while the text changes to one that fails; the
  // handler goes back at once, so later tests see the normal wiring.
  tk::TNotifyEvent change = Form3->Edit1->OnChange;
  Form3->Edit1->OnChange = {};
  SetEditText(L"ye5");
  Form3->Edit1->OnChange = change;
  ASSERT_TRUE(ButtonEnabled());
  EXPECT_THAT(LinesAppendedBy(ClickButton), IsEmpty());

  EXPECT_TRUE(InUrlCache(page));
  DeleteUrlCacheEntryA(page.c_str());
  // The dialog keeps its text across tests, so the passing text is put back for those that follow.
  SetEditText(L"yes");
}

// The current user's WinINet cache, whose enumeration breaks down after its
// first entry.
class StopsAfterFirstEntry final : public cache::UrlCache {
 public:
  Handle FindFirst(std::byte* buffer, uint32_t& size) override {
    return real_.FindFirst(buffer, size);
  }
  // Every FindNext fails, and LastError then reports access denied instead of the end of the
  // entries, so the purge stops after the first entry and its result is not a success.
  bool FindNext(Handle /*enumeration*/, std::byte* /*buffer*/, uint32_t& /*size*/) override {
    refused_ = true;
    return false;
  }
  bool Delete(const char* url) override { return real_.Delete(url); }
  void FindClose(Handle enumeration) override { real_.FindClose(enumeration); }
  // Until a refusal, the real cache's error is reported, so a FindFirst that needs a bigger block
  // still makes the purge grow its buffer.
  uint32_t LastError() const override { return refused_ ? ERROR_ACCESS_DENIED : real_.LastError(); }
  void InitRecord(std::byte* buffer, uint32_t size) override { real_.InitRecord(buffer, size); }
  const char* EntryUrl(const std::byte* buffer) const override { return real_.EntryUrl(buffer); }
  uint32_t EntryType(const std::byte* buffer) const override { return real_.EntryType(buffer); }

 private:
  cache::WinInetUrlCache real_;
  bool refused_ = false;
};

// The dialog empties `cache` while this lives, the real one again after.
class DialogCacheSwap {
 public:
  explicit DialogCacheSwap(std::unique_ptr<cache::UrlCache> cache) {
    Form3->SetUrlCache(std::move(cache));
  }
  // A fresh WinInetUrlCache is put back even when an assertion leaves the scope early, so later
  // tests clean the real cache.
  ~DialogCacheSwap() { Form3->SetUrlCache(std::make_unique<cache::WinInetUrlCache>()); }
  DialogCacheSwap(const DialogCacheSwap&) = delete;
  DialogCacheSwap& operator=(const DialogCacheSwap&) = delete;
};

TEST(CacheDialogCleaning, APurgeThatStopsEarlyIsReportedAsFailed) {
  const std::vector<std::string> pages = {std::string(kSite) + "early-1.html",
                                          std::string(kSite) + "early-2.html"};
  for (const std::string& page : pages) CommitEntry(page);
  ASSERT_NO_FATAL_FAILURE(Prepare(true, true));
  std::vector<std::wstring> appended;
  {
    // The inner scope ends the swap before the checks run.
    const DialogCacheSwap swap(std::make_unique<StopsAfterFirstEntry>());
    appended = LinesAppendedBy(ClickButton);
  }

  EXPECT_THAT(appended, ElementsAre(kBrowserFailedLine, kFlashLine));
  // At most one entry is deleted before the enumeration fails, so at least one of the two pages
  // must remain.
  EXPECT_TRUE(InUrlCache(pages[0]) || InUrlCache(pages[1])) << "the run went on after the error";
  for (const std::string& page : pages) DeleteUrlCacheEntryA(page.c_str());
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

// Notes the cursor at each line the dialog appends to its list.
class AppendWatcher {
 public:
  // A WH_CALLWNDPROC hook on this thread sees each message sent to a window of the thread before
  // that window handles it.
  AppendWatcher() : hook_(SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId())) {
    // The hook procedure is static and reaches the watcher only through this pointer.
    Current() = this;
  }
  ~AppendWatcher() {
    if (hook_ != nullptr) UnhookWindowsHookEx(hook_);
    Current() = nullptr;
  }
  AppendWatcher(const AppendWatcher&) = delete;
  AppendWatcher& operator=(const AppendWatcher&) = delete;

  bool Installed() const { return hook_ != nullptr; }
  const std::vector<HCURSOR>& CursorsAtAppend() const { return cursors_; }

 private:
  static AppendWatcher*& Current() {
    static AppendWatcher* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // Only LB_ADDSTRING sent to the dialog's list counts, and GetCursor at that moment is the
    // cursor the cleaning has set.
    if (code == HC_ACTION && Current() != nullptr && call->message == LB_ADDSTRING &&
        call->hwnd == Form3->ListBox1->Handle()) {
      Current()->cursors_.push_back(GetCursor());
    }
    // The call is passed on, so any other hooks still see it.
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  HHOOK hook_;
  std::vector<HCURSOR> cursors_;
};

TEST(CacheDialogCleaning, HourglassWhileCleaningAndPutBackAfter) {
  ASSERT_NO_FATAL_FAILURE(Prepare(true, true));
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
  SetCursor(arrow);
  AppendWatcher watcher;
  ASSERT_TRUE(watcher.Installed());

  ClickButton();

  // Two lines appended under two wait cursors show that the busy cursor covers the whole append
  // loop, and the arrow set before the click is back once the handler returns.
  EXPECT_THAT(watcher.CursorsAtAppend(), ElementsAre(wait, wait));
  EXPECT_EQ(GetCursor(), arrow);
}

// ------------------------------------------------------------ modal openings

struct Seen {
  bool visible = false;
  bool launcherEnabled = true;
  bool browserTicked = false;
  bool flashTicked = false;
  std::wstring text;
  bool buttonEnabled = false;
  std::vector<std::wstring> lines;
};

// A snapshot of everything the user can see, plus whether the launcher form is enabled, which it
// is not while a modal dialog is open.
Seen Look() {
  return {IsWindowVisible(Form3->Handle()) != FALSE,
          IsWindowEnabled(Form1->Handle()) != FALSE,
          Checked(Form3->CheckBox1),
          Checked(Form3->CheckBox2),
          support::WindowText(Form3->Edit1->Handle()),
          ButtonEnabled(),
          Lines()};
}

TEST(CacheDialogModal, ClosingAndReopeningKeepsEveryControlsState) {
  InsideModalLoop probe;
  Seen first;
  std::vector<std::wstring> linesAfterFirst;
  bool openAfterClick = false;
  const int firstResult = probe.Open(
      [&] {
        first = Look();
        // Change everything the user can change.
        Tick(Form3->CheckBox1, !first.browserTicked);
        Tick(Form3->CheckBox2, true);
        SetEditText(L"Yes");
        ClickButton();
        linesAfterFirst = Lines();
        // ModalResult still at mrNone means that the click did not end the modal run.
        openAfterClick = Form3->ModalResult == tk::mrNone && Look().visible;
      },
      WM_CLOSE, 0);
  // Closing with WM_CLOSE ends the modal run with mrCancel.
  EXPECT_EQ(firstResult, tk::mrCancel);
  EXPECT_TRUE(first.visible);
  EXPECT_FALSE(first.launcherEnabled) << "the dialog is modal";
  EXPECT_TRUE(openAfterClick) << "the clean button closes nothing";
  // The form may be hidden only after Open returns, so messages are pumped until it is.
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });
  EXPECT_FALSE(IsWindowVisible(Form3->Handle()));
  EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
  ASSERT_FALSE(linesAfterFirst.empty());
  EXPECT_EQ(linesAfterFirst.back(), kFlashLine);

  Seen second;
  // The system's close command this time.
  probe.Open([&] { second = Look(); }, WM_SYSCOMMAND, SC_CLOSE);
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });

  EXPECT_TRUE(second.visible);
  // The second opening shows every change made in the first, because one instance serves both
  // openings.
  EXPECT_EQ(second.browserTicked, !first.browserTicked);
  EXPECT_TRUE(second.flashTicked);
  EXPECT_EQ(second.text, L"Yes");
  EXPECT_TRUE(second.buttonEnabled);
  EXPECT_EQ(second.lines, linesAfterFirst);
  EXPECT_FALSE(IsWindowVisible(Form3->Handle()));
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(CacheDialogModal, ReopeningWithAFailingTextKeepsTheButtonDisabled) {
  // The failing text is set before opening, and the button must still be grey inside the modal
  // run.
  SetEditText(L"no");
  InsideModalLoop probe;
  Seen seen;
  probe.Open([&] { seen = Look(); }, WM_CLOSE, 0);
  support::PumpUntil([] { return IsWindowVisible(Form3->Handle()) == FALSE; });
  EXPECT_EQ(seen.text, L"no");
  EXPECT_FALSE(seen.buttonEnabled);
  // Puts back the passing text that the other tests expect.
  SetEditText(L"yes");
}

}  // namespace
