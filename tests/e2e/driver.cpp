/*
 * Drives a Windows GUI program from outside for end-to-end tests. It starts the program as a child
 * process, finds its top-level and child windows by process id, class and stored caption, and
 * sends, posts or injects input. It also reads message boxes, popup menus, the tray icon's place
 * and screen pixels, and maps host paths onto drive Z:. Waits poll a condition every kPollStep and
 * throw DriverError on timeout, with Describe adding a window's state to the message. Process
 * closes its handles itself and terminates a child still running when it is destroyed.
 */
#include "tests/e2e/driver.h"

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <sstream>
#include <thread>
#include <utility>

#include "tests/support/deadline.h"
#include "tests/support/pointer.h"
#include "toolkit/dc_owners.h"
#include "toolkit/handle_owner.h"
#include "toolkit/tray_icon.h"

namespace e2e {

namespace {

// Pause between checks in PollUntil: a 3000 ms wait checks its condition about 150 times, plus the
// time each check takes.
constexpr Millis kPollStep{20};
// How long the destructor waits for a terminated child to actually end.
constexpr Millis kTerminateWait{5000};

// Reads GetLastError when it runs, so it must be called straight after the failing call, before
// anything else can reset the code.
std::string LastErrorText(const char* what) {
  std::ostringstream out;
  out << what << " failed (error " << GetLastError() << ")";
  return out.str();
}

// Compares without regard to case, as the system does for class names: "static" matches "Static".
// Texts of different length never match.
bool SameClass(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return true;
}

// The caption as the system stores it, without a message to the owner: a
// program busy in a handler does not hold up the search for its windows.
std::wstring StoredText(HWND window) {
  // InternalGetWindowText copies at most 511 characters plus the terminator, so a longer caption
  // is cut off and will not equal a full-length caption. A failure gives an empty string.
  wchar_t buffer[512] = {};
  int length = InternalGetWindowText(window, buffer, static_cast<int>(std::size(buffer)));
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

// Lets the callback know which process to match and where to put its windows. It lives on the
// caller's stack only for the EnumWindows call.
struct EnumState {
  DWORD processId;
  std::vector<HWND>* windows;
};

// Returning TRUE keeps the enumeration going over every top-level window. Windows of other
// processes are skipped.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM param) {
  // EnumWindows hands the state back through its integer parameter.
  auto* state = reinterpret_cast<EnumState*>(param);  // NOLINT(performance-no-int-to-ptr)
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == state->processId) state->windows->push_back(window);
  return TRUE;
}

// Builds the lParam of a key message: repeat count 1 in bits 0-15 and the scan code from bit 16. A
// release also sets bit 30 (previous state down) and bit 31 (transition up), so F5's release
// carries 0xC0000000 on top of the press data.
LPARAM KeyData(UINT virtualKey, bool release) {
  auto scanCode = static_cast<LPARAM>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC));
  LPARAM data = 1 | (scanCode << 16);
  if (release) data |= (LPARAM{1} << 30) | (LPARAM{1} << 31);
  return data;
}

}  // namespace

// Converts in two passes, first for the size and then to fill. Empty text returns at once, because
// a zero-length conversion reports failure.
std::string Narrow(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

// ---- Waiting ----

bool PollUntil(const std::function<bool()>& condition, Millis timeout) {
  // Returns false on timeout instead of throwing. The pause ignores the Millis it is given and
  // always lasts kPollStep.
  return support::WaitUntil(condition, timeout,
                            [](Millis) { std::this_thread::sleep_for(kPollStep); });
}

// The failure message reads "timed out after N ms waiting for " followed by what, so what should
// complete that sentence.
void WaitUntil(const std::function<bool()>& condition, Millis timeout, const std::string& what) {
  if (!PollUntil(condition, timeout)) {
    throw DriverError("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                      what);
  }
}

// ---- Process ----

Process::Process(UniqueHandle process, DWORD id, std::wstring exePath)
    : process_(std::move(process)), id_(id), exePath_(std::move(exePath)) {}

// The command line is just the quoted path, so a path with spaces stays one argument.
// CreateProcessW may write into that buffer, which is why a writable wstring is passed. The thread
// handle is wrapped only so that it is closed.
Process Process::Launch(const std::wstring& exePath) {
  std::wstring commandLine = L"\"" + exePath + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info{};
  if (CreateProcessW(exePath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                     nullptr, &startup, &info) == FALSE) {
    throw DriverError(LastErrorText(("CreateProcessW of " + Narrow(exePath)).c_str()));
  }
  UniqueHandle thread(info.hThread);
  return Process(UniqueHandle(info.hProcess), info.dwProcessId, exePath);
}

// A child still running here, for example after a failed assertion, is ended with code 1 and
// waited for up to kTerminateWait, so its windows do not linger into later enumerations.
Process::~Process() {
  if (process_.Get() != nullptr && Running()) {
    TerminateProcess(process_.Get(), 1);
    WaitForSingleObject(process_.Get(), static_cast<DWORD>(kTerminateWait.count()));
  }
}

// A zero wait that times out means the process has not ended. Any other result, failure included,
// counts as not running.
bool Process::Running() const {
  return WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT;
}

// Any result but WAIT_OBJECT_0 is reported as a timeout. The exit code is read only after the
// process has ended, so STILL_ACTIVE is never returned.
DWORD Process::WaitForExit(Millis timeout) {
  DWORD wait = WaitForSingleObject(process_.Get(), static_cast<DWORD>(timeout.count()));
  if (wait != WAIT_OBJECT_0) {
    throw DriverError("timed out after " + std::to_string(timeout.count()) + " ms waiting for " +
                      Narrow(BaseName()) + " to end");
  }
  DWORD code = 0;
  if (GetExitCodeProcess(process_.Get(), &code) == FALSE) {
    throw DriverError(LastErrorText("GetExitCodeProcess"));
  }
  return code;
}

// Drops the directories, split at either slash, and only the last extension: "Z:\\run\\a.b.exe"
// gives "a.b", and a name without a dot is kept whole.
std::wstring Process::BaseName() const {
  size_t slash = exePath_.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? exePath_ : exePath_.substr(slash + 1);
  size_t dot = name.find_last_of(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

// ---- Windows ----

std::wstring ClassName(HWND window) {
  wchar_t buffer[256] = {};
  int length = GetClassNameW(window, buffer, static_cast<int>(std::size(buffer)));
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

bool IsVisible(HWND window) {
  return IsWindowVisible(window) != FALSE;
}

bool IsEnabled(HWND window) {
  return IsWindowEnabled(window) != FALSE;
}

RECT WindowRect(HWND window) {
  RECT r{};
  if (GetWindowRect(window, &r) == FALSE) throw DriverError(LastErrorText("GetWindowRect"));
  return r;
}

// A client rectangle always starts at (0,0), so its right and bottom edges are the width and
// height.
SIZE ClientSize(HWND window) {
  RECT r{};
  if (GetClientRect(window, &r) == FALSE) throw DriverError(LastErrorText("GetClientRect"));
  return SIZE{r.right - r.left, r.bottom - r.top};
}

LONG_PTR Style(HWND window) {
  return GetWindowLongPtrW(window, GWL_STYLE);
}

LONG_PTR ExStyle(HWND window) {
  return GetWindowLongPtrW(window, GWL_EXSTYLE);
}

POINT ClientToScreenPoint(HWND window, POINT client) {
  if (ClientToScreen(window, &client) == FALSE) {
    throw DriverError(LastErrorText("ClientToScreen"));
  }
  return client;
}

// Treats the RECT as two POINTs and maps both corners from screen coordinates to the parent's
// client coordinates. A child at screen (110,220)-(160,240) in a parent whose client origin is at
// screen (100,200) gives (10,20)-(60,40).
RECT RectInParent(HWND window) {
  RECT r = WindowRect(window);
  HWND parent = GetParent(window);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Reports a null or destroyed handle as "(gone)" before querying anything. It reads the caption
// without sending a message, so describing a busy window cannot hang.
std::string Describe(HWND window) {
  std::ostringstream out;
  out << "window " << window;
  if (window == nullptr || IsWindow(window) == FALSE) return out.str() + " (gone)";
  RECT r{};
  GetWindowRect(window, &r);
  out << " class \"" << Narrow(ClassName(window)) << "\" caption \"" << Narrow(StoredText(window))
      << "\" " << (IsVisible(window) ? "visible" : "hidden") << " at (" << r.left << "," << r.top
      << ")-(" << r.right << "," << r.bottom << ")";
  return out.str();
}

// An empty className returns every top-level window of the process. Otherwise only windows whose
// class matches without regard to case are returned.
std::vector<HWND> TopLevelWindows(DWORD processId, const std::wstring& className) {
  std::vector<HWND> all;
  EnumState state{processId, &all};
  EnumWindows(&CollectTopLevel, reinterpret_cast<LPARAM>(&state));
  if (className.empty()) return all;
  std::vector<HWND> matching;
  for (HWND window : all) {
    if (SameClass(ClassName(window), className)) matching.push_back(window);
  }
  return matching;
}

// The caption must match exactly, with case. The first match is returned, and nullptr if there is
// none.
HWND FindTopLevel(DWORD processId, const std::wstring& className, const std::wstring& caption) {
  for (HWND window : TopLevelWindows(processId, className)) {
    if (StoredText(window) == caption) return window;
  }
  return nullptr;
}

HWND WaitForTopLevel(DWORD processId, const std::wstring& className, const std::wstring& caption,
                     Millis timeout) {
  HWND found = nullptr;
  // The assignment inside the lambda keeps the window found by the check that succeeded, so no
  // second lookup is needed.
  WaitUntil([&] { return (found = FindTopLevel(processId, className, caption)) != nullptr; },
            timeout,
            "a \"" + Narrow(className) + "\" window captioned \"" + Narrow(caption) + "\"");
  return found;
}

// Describe(window) is evaluated while the message is built, before the wait starts. A timeout
// message therefore shows the window as it was at the start, not at the failure.
void WaitForVisible(HWND window, bool visible, Millis timeout, const std::string& what) {
  WaitUntil(
      [&] { return IsVisible(window) == visible; }, timeout,
      what + " to become " + (visible ? "visible" : "hidden") + " (" + Describe(window) + ")");
}

// Walks only the sibling chain of direct children; grandchildren are not visited.
std::vector<HWND> Children(HWND parent, const std::wstring& className) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (className.empty() || SameClass(ClassName(child), className)) children.push_back(child);
  }
  return children;
}

// Throws instead of returning null, so callers can use the result directly.
HWND FindChild(HWND parent, const std::wstring& className, const std::function<bool(HWND)>& accept,
               const std::string& what) {
  for (HWND child : Children(parent, className)) {
    if (accept(child)) return child;
  }
  throw DriverError("no child window found: " + what + " (in " + Describe(parent) + ")");
}

// ---- Input and commands ----

LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Millis timeout) {
  // Blocks for at most timeout. A target that is hung, or busy in a modal loop of its own, raises
  // DriverError instead of stopping the test.
  DWORD_PTR result = 0;
  if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL,
                          static_cast<UINT>(timeout.count()), &result) == 0) {
    std::ostringstream out;
    out << "message 0x" << std::hex << message << std::dec << " to " << Describe(window)
        << " got no answer within " << timeout.count() << " ms (error " << GetLastError() << ")";
    throw DriverError(out.str());
  }
  return static_cast<LRESULT>(result);
}

// Returns once the message is queued. Its effect happens later on the program's thread.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (PostMessageW(window, message, wParam, lParam) == FALSE) {
    throw DriverError(LastErrorText("PostMessageW") + " for " + Describe(window));
  }
}

// Must be sent, not posted: the text pointer is only valid while this call lasts. A FALSE result
// counts as a refusal.
void SetText(HWND control, const std::wstring& text) {
  if (SendWithTimeout(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) == FALSE) {
    throw DriverError("WM_SETTEXT refused by " + Describe(control));
  }
}

// Posted, so a handler that opens a modal box does not hold up the caller.
void ClickButton(HWND button) {
  Post(button, BM_CLICK, 0, 0);
}

// Goes straight to the window's queue at client coordinates, without moving the real pointer or
// hit-testing. MAKELPARAM keeps 16 bits of each coordinate.
void ClickAt(HWND window, POINT client) {
  LPARAM at = MAKELPARAM(client.x, client.y);
  Post(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  Post(window, WM_LBUTTONUP, 0, at);
}

// Posted key messages do not change the system's keyboard state, so the target sees the key but
// GetKeyState does not.
void PostKey(HWND window, UINT virtualKey) {
  Post(window, WM_KEYDOWN, virtualKey, KeyData(virtualKey, false));
  Post(window, WM_KEYUP, virtualKey, KeyData(virtualKey, true));
}

// lParam 1 is a repeat count of one. Each wchar_t is posted on its own, so a surrogate pair
// arrives as two messages.
void PostChars(HWND window, const std::wstring& text) {
  for (wchar_t c : text) Post(window, WM_CHAR, c, 1);
}

// Coordinates are packed as 16-bit words. A receiver that sign-extends them still gets negative
// screen coordinates back.
LRESULT HitTest(HWND window, POINT screen) {
  return SendWithTimeout(window, WM_NCHITTEST, 0,
                         MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
}

namespace {

void MovePointerTo(POINT screen) {
  if (!support::PutPointerAt(screen)) {
    throw DriverError("the pointer did not stay at (" + std::to_string(screen.x) + "," +
                      std::to_string(screen.y) + ")");
  }
}

// A button event with no coordinates, so it acts wherever the pointer is now.
void SendMouse(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (SendInput(1, &input, sizeof(INPUT)) != 1) throw DriverError(LastErrorText("SendInput"));
}

}  // namespace

// Presses at from, then moves in four equal steps with integer division, then releases. From
// (500,300) to (380,300) the pointer visits x = 470, 440, 410, 380.
void MouseDrag(POINT from, POINT to) {
  MovePointerTo(from);
  SendMouse(MOUSEEVENTF_LEFTDOWN);
  constexpr int kSteps = 4;
  for (int step = 1; step <= kSteps; ++step) {
    MovePointerTo(
        POINT{from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
  }
  SendMouse(MOUSEEVENTF_LEFTUP);
}

// Press and release go in one SendInput call, so nothing else can be injected between them.
void MouseClick(POINT screen, MouseButton button) {
  MovePointerTo(screen);
  bool left = button == MouseButton::kLeft;
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = left ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = left ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
  if (SendInput(2, inputs, sizeof(INPUT)) != 2) throw DriverError(LastErrorText("SendInput"));
}

POINT CentreOf(HWND window) {
  return CentreOf(WindowRect(window));
}

// Integer division rounds toward zero: (0,0)-(5,5) gives (2,2).
POINT CentreOf(const RECT& area) {
  return POINT{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

std::vector<std::wstring> ListBoxItems(HWND listBox) {
  LRESULT count = SendWithTimeout(listBox, LB_GETCOUNT, 0, 0);
  if (count == LB_ERR) throw DriverError("LB_GETCOUNT failed on " + Describe(listBox));
  std::vector<std::wstring> items;
  for (LRESULT i = 0; i < count; ++i) {
    auto index = static_cast<WPARAM>(i);
    LRESULT length = SendWithTimeout(listBox, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR) throw DriverError("LB_GETTEXTLEN failed on " + Describe(listBox));
    // One character longer than LB_GETTEXTLEN reports, to leave room for the terminator. The
    // string is then cut to the count actually copied.
    std::wstring item(static_cast<size_t>(length) + 1, L'\0');
    LRESULT copied =
        SendWithTimeout(listBox, LB_GETTEXT, index, reinterpret_cast<LPARAM>(item.data()));
    if (copied == LB_ERR) throw DriverError("LB_GETTEXT failed on " + Describe(listBox));
    item.resize(static_cast<size_t>(copied));
    items.push_back(item);
  }
  return items;
}

// ---- Message boxes and menus ----

MessageBoxView WaitForMessageBox(DWORD processId, Millis timeout) {
  // Takes the first visible dialog-class window of the process. Its text is the first Static child
  // that is not an icon, which skips the box's icon.
  MessageBoxView box;
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows(processId, L"#32770")) {
          if (IsVisible(window)) {
            box.dialog = window;
            return true;
          }
        }
        return false;
      },
      timeout, "a message box");
  box.title = WindowText(box.dialog);
  HWND text = FindChild(
      box.dialog, L"Static", [](HWND child) { return (Style(child) & SS_TYPEMASK) != SS_ICON; },
      "the text of the message box");
  box.text = WindowText(text);
  return box;
}

// Only posts the click, so the box may still be up on return. Callers wait for it to go away.
void PressOk(const MessageBoxView& box) {
  HWND ok = GetDlgItem(box.dialog, IDOK);
  if (ok == nullptr) throw DriverError("the message box has no OK button: " + Describe(box.dialog));
  ClickButton(ok);
}

// #32768 is the system class of popup menu windows.
HWND FindOpenMenu(DWORD processId) {
  for (HWND window : TopLevelWindows(processId, L"#32768")) {
    // The system shows the menu window before it gives it its place and size.
    RECT r{};
    if (IsVisible(window) && GetWindowRect(window, &r) != FALSE && r.right > r.left &&
        r.bottom > r.top) {
      return window;
    }
  }
  return nullptr;
}

HWND WaitForOpenMenu(DWORD processId, Millis timeout) {
  HWND menu = nullptr;
  WaitUntil([&] { return (menu = FindOpenMenu(processId)) != nullptr; }, timeout,
            "a popup menu to open");
  return menu;
}

// Also succeeds when the process has no menu windows at all.
void WaitForMenuClosed(DWORD processId, Millis timeout) {
  WaitUntil(
      [&] {
        for (HWND window : TopLevelWindows(processId, L"#32768")) {
          if (IsVisible(window)) return false;
        }
        return true;
      },
      timeout, "the popup menu to close");
}

// The menu's own loop reads key-downs from the thread's queue, whatever window
// they are aimed at. Only key-downs are sent: the last one closes the menu,
// and its window with it, before a release could be posted to it.
void ChooseMenuItem(HWND menu, int item) {
  // Nothing is selected when the menu opens: the first Down selects the first item.
  for (int i = 0; i < item; ++i) Post(menu, WM_KEYDOWN, VK_DOWN, KeyData(VK_DOWN, false));
  Post(menu, WM_KEYDOWN, VK_RETURN, KeyData(VK_RETURN, false));
}

// As in ChooseMenuItem, only a key-down is posted.
void DismissMenu(HWND menu) {
  Post(menu, WM_KEYDOWN, VK_ESCAPE, KeyData(VK_ESCAPE, false));
}

// ---- Tray ----

namespace {

// The icon windows that Wine's shell shows now. With no tray of the desktop's
// own, Wine shows each icon as a window of its stand-alone tray; these class
// names are Wine's own, asked only where the shell cannot say where an icon is.
std::vector<HWND> WineStandaloneTrayIconWindows() {
  // Empty when Wine's stand-alone tray does not exist or is hidden.
  std::vector<HWND> icons;
  HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
  if (tray == nullptr || !IsVisible(tray)) return icons;
  for (HWND icon : Children(tray, L"__winex11_tray_icon")) {
    if (IsVisible(icon)) icons.push_back(icon);
  }
  return icons;
}

}  // namespace

// Takes a snapshot of the tray's icon windows at construction, so it must be built before the icon
// appears. Otherwise the icon counts as old and is never found.
TrayIconWatch::TrayIconWatch(DWORD processId)
    : processId_(processId), wineBefore_(WineStandaloneTrayIconWindows()) {}

// The shell knows an icon by the window that added it and its number there:
// Shell_NotifyIconGetRect is asked for each window of the program with the
// number the toolkit gives its icon. Wine's answers E_NOTIMPL; there the icon
// is the one window of Wine's tray that was not there before.
std::optional<RECT> TrayIconWatch::ShownRect() const {
  // Set when some window got an answer other than E_NOTIMPL. The shell then does support the
  // query, and Wine's window list is not used.
  bool answered = false;
  for (HWND window : TopLevelWindows(processId_)) {
    NOTIFYICONIDENTIFIER identifier{};
    identifier.cbSize = sizeof identifier;
    identifier.hWnd = window;
    identifier.uID = tk::TTrayIcon::kIconId;
    RECT rect{};
    const HRESULT result = Shell_NotifyIconGetRect(&identifier, &rect);
    if (SUCCEEDED(result)) return rect;
    if (result != E_NOTIMPL) answered = true;
  }
  if (answered) return std::nullopt;
  std::vector<HWND> added;
  for (HWND icon : WineStandaloneTrayIconWindows()) {
    if (std::find(wineBefore_.begin(), wineBefore_.end(), icon) == wineBefore_.end()) {
      added.push_back(icon);
    }
  }
  // No new icon window, or more than one, cannot be told apart, so no place is given.
  if (added.size() != 1) return std::nullopt;
  return WindowRect(added.front());
}

// ---- Screen ----

COLORREF ScreenPixel(POINT screen) {
  // The screen's DC. GetPixel returns CLR_INVALID for a point outside its clipping area.
  tk::WindowDc dc(nullptr);
  COLORREF colour = GetPixel(dc.Get(), screen.x, screen.y);
  if (colour == CLR_INVALID) {
    throw DriverError("GetPixel of the screen at (" + std::to_string(screen.x) + "," +
                      std::to_string(screen.y) + ") failed");
  }
  return colour;
}

ScreenImage ScreenImage::Capture(const RECT& area) {
  ScreenImage image;
  image.width_ = area.right - area.left;
  image.height_ = area.bottom - area.top;
  // An empty or inverted area gives an image with no pixels, and At throws for every point in it.
  if (image.width_ <= 0 || image.height_ <= 0) return image;
  tk::WindowDc screen(nullptr);
  tk::MemoryDc memory(CreateCompatibleDC(screen.Get()));
  if (!memory) throw DriverError("CreateCompatibleDC failed");
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = image.width_;
  info.bmiHeader.biHeight = -image.height_;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  // A 32-bit BI_RGB DIB needs no row padding, so pixel (x,y) is word y*width+x, stored as blue,
  // green, red, unused from the lowest byte.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  tk::GdiObject<HBITMAP> bitmap(
      CreateDIBSection(screen.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) throw DriverError("CreateDIBSection failed");
  {
    tk::SelectedObject selected(memory.Get(), bitmap.Get());
    // CAPTUREBLT includes layered windows in the copy.
    if (BitBlt(memory.Get(), 0, 0, image.width_, image.height_, screen.Get(), area.left, area.top,
               SRCCOPY | CAPTUREBLT) == FALSE) {
      throw DriverError(LastErrorText("BitBlt from the screen"));
    }
    // Flushes so that the blit has finished writing the DIB memory before it is read. The scope
    // deselects the bitmap before the bits are used.
    GdiFlush();
  }
  const auto* row = static_cast<const uint32_t*>(bits);
  image.pixels_.reserve(static_cast<size_t>(image.width_) * static_cast<size_t>(image.height_));
  for (size_t i = 0; i < static_cast<size_t>(image.width_) * static_cast<size_t>(image.height_);
       ++i) {
    uint32_t bgra = row[i];
    // Swaps byte order into a COLORREF: the DIB word 0x00FF8000 becomes RGB(0xFF,0x80,0x00).
    image.pixels_.push_back(RGB((bgra >> 16) & 0xFF, (bgra >> 8) & 0xFF, bgra & 0xFF));
  }
  return image;
}

// Checks bounds, then indexes row by row.
COLORREF ScreenImage::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw DriverError("pixel (" + std::to_string(x) + "," + std::to_string(y) +
                      ") lies outside the captured image");
  }
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

size_t ScreenImage::Count(const std::function<bool(COLORREF)>& accept) const {
  size_t count = 0;
  for (COLORREF pixel : pixels_) {
    if (accept(pixel)) ++count;
  }
  return count;
}

// SPI_GETWORKAREA gives the primary display's area not covered by taskbars, in screen coordinates.
RECT WorkArea() {
  RECT area{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0) == FALSE) {
    throw DriverError(LastErrorText("SystemParametersInfoW(SPI_GETWORKAREA)"));
  }
  return area;
}

// ---- Files shared with the host ----

std::wstring HostPath(const std::string& unixPath) {
  // Converts from UTF-8, turns slashes into backslashes and prefixes Z:, the Wine drive that maps
  // to the host's root: "/tmp/a.exe" gives "Z:\\tmp\\a.exe". An empty path gives just "Z:".
  int size = MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), static_cast<int>(unixPath.size()),
                                 nullptr, 0);
  std::wstring path(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, unixPath.data(), static_cast<int>(unixPath.size()), path.data(),
                      size);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + path;
}

// A file that cannot be opened yields no lines instead of an error. Full sharing lets it read a
// file the program still holds open for writing.
std::vector<std::string> ReadLines(const std::wstring& path) {
  UniqueHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  std::vector<std::string> lines;
  if (file.Get() == INVALID_HANDLE_VALUE) return lines;
  std::string content;
  char buffer[4096];
  DWORD read = 0;
  // Stops at end of file or on a read error, and keeps whatever was read before that.
  while (ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) != FALSE && read > 0) {
    content.append(buffer, read);
  }
  std::istringstream in(content);
  std::string line;
  // Splits on '\n' and strips a trailing '\r', so CRLF and LF files give the same lines. A last
  // line with no newline is still kept.
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace e2e
