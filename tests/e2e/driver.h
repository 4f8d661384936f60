#pragma once
// Drives a Win32 program from outside: starts it, finds its windows, sends
// them messages and reads back what they show. Everything crosses the process
// boundary, so only messages that the system marshals are used, through their
// W entry points. Every wait polls against a deadline and raises DriverError
// with what it was waiting for; nothing sleeps a fixed time.

#include <windows.h>

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/window_text.h"
#include "toolkit/handle_owner.h"

namespace e2e {

using Millis = std::chrono::milliseconds;

class DriverError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// UTF-8 for failure messages.
std::string Narrow(const std::wstring& text);

using UniqueHandle = tk::KernelHandle;

// Polls `condition` until it holds; false when the deadline passes first.
bool PollUntil(const std::function<bool()>& condition, Millis timeout);
// The same, raising DriverError("timed out after N ms waiting for <what>").
void WaitUntil(const std::function<bool()>& condition, Millis timeout, const std::string& what);

// A started program. The destructor ends a program that is still running, so
// that a failed test leaves nothing behind on the shared desktop.
class Process {
 public:
  static Process Launch(const std::wstring& exePath);

  Process(Process&&) noexcept = default;
  Process& operator=(Process&&) noexcept = default;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  ~Process();

  DWORD Id() const { return id_; }
  bool Running() const;
  // Waits for the end and gives the exit code.
  DWORD WaitForExit(Millis timeout);
  // The executable's file name without its extension.
  std::wstring BaseName() const;

 private:
  Process(UniqueHandle process, DWORD id, std::wstring exePath);

  UniqueHandle process_;
  DWORD id_ = 0;
  std::wstring exePath_;
};

// ---- Windows ----

std::wstring ClassName(HWND window);
using support::WindowText;
bool IsVisible(HWND window);
bool IsEnabled(HWND window);
RECT WindowRect(HWND window);
SIZE ClientSize(HWND window);
LONG_PTR Style(HWND window);
LONG_PTR ExStyle(HWND window);
// A point of the window's client area in screen coordinates.
POINT ClientToScreenPoint(HWND window, POINT client);
// The window's client rectangle relative to its parent's client area.
RECT RectInParent(HWND window);
std::string Describe(HWND window);

// Top-level windows of a process, of a class when `className` is not empty.
std::vector<HWND> TopLevelWindows(DWORD processId, const std::wstring& className = {});
// The top-level window of that class and caption, or nullptr.
HWND FindTopLevel(DWORD processId, const std::wstring& className, const std::wstring& caption);
HWND WaitForTopLevel(DWORD processId, const std::wstring& className, const std::wstring& caption,
                     Millis timeout);
void WaitForVisible(HWND window, bool visible, Millis timeout, const std::string& what);

// Direct children in the system's order (top of the Z order first),
// optionally of one class (compared without regard to case).
std::vector<HWND> Children(HWND parent, const std::wstring& className = {});
// The first direct child of that class for which `accept` holds; raises when none.
HWND FindChild(HWND parent, const std::wstring& className, const std::function<bool(HWND)>& accept,
               const std::string& what);

// ---- Input and commands ----

// Sends a message and waits at most `timeout` for the answer; raises on timeout.
LRESULT SendWithTimeout(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                        Millis timeout = Millis(10000));
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void SetText(HWND control, const std::wstring& text);
// Queues a button click; the handler runs when the program takes the message.
void ClickButton(HWND button);
// Queues a left press and release at a client point of the window.
void ClickAt(HWND window, POINT client);
// Queues a key press and release aimed at the window.
void PostKey(HWND window, UINT virtualKey);
// Queues the characters as typed into the window.
void PostChars(HWND window, const std::wstring& text);
// The window's answer to WM_NCHITTEST for a screen point.
LRESULT HitTest(HWND window, POINT screen);

enum class MouseButton { kLeft, kRight };
// A real press and release of the button with the pointer at a screen point:
// the system gives it to whatever window lies there, in any process.
void MouseClick(POINT screen, MouseButton button);
// A real left-button drag from one screen point to another, in a few steps.
void MouseDrag(POINT from, POINT to);
POINT CentreOf(HWND window);
POINT CentreOf(const RECT& area);

std::vector<std::wstring> ListBoxItems(HWND listBox);

// ---- Message boxes and menus ----

struct MessageBoxView {
  HWND dialog = nullptr;
  std::wstring title;
  std::wstring text;
};
MessageBoxView WaitForMessageBox(DWORD processId, Millis timeout);
void PressOk(const MessageBoxView& box);

// The visible popup menu window ("#32768") of a process, or nullptr.
HWND FindOpenMenu(DWORD processId);
HWND WaitForOpenMenu(DWORD processId, Millis timeout);
void WaitForMenuClosed(DWORD processId, Millis timeout);
// Chooses the 1-based item of the open menu with the keyboard.
void ChooseMenuItem(HWND menu, int item);
void DismissMenu(HWND menu);

// ---- Tray ----

// A program's icon in the notification area, as the shell shows it. Made
// before the program adds its icon.
class TrayIconWatch {
 public:
  explicit TrayIconWatch(DWORD processId);
  // Where the icon is on the screen while the shell shows it, and shows it
  // once; nothing otherwise.
  std::optional<RECT> ShownRect() const;

 private:
  DWORD processId_;
  std::vector<HWND> wineBefore_;
};

// ---- Screen ----

COLORREF ScreenPixel(POINT screen);

// A copy of part of the screen, taken at once.
class ScreenImage {
 public:
  static ScreenImage Capture(const RECT& area);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixel at (x, y) of the copy, as a COLORREF.
  COLORREF At(int x, int y) const;
  size_t Count(const std::function<bool(COLORREF)>& accept) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

RECT WorkArea();

// ---- Files shared with the host ----

// A host path ("/a/b") as the program sees it through drive Z:.
std::wstring HostPath(const std::string& unixPath);
// All lines of a text file; empty when the file cannot be read.
std::vector<std::string> ReadLines(const std::wstring& path);

}  // namespace e2e
