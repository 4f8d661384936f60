/*
 * Helpers for the game window's Win32 tests. Each watcher swaps in its own hook on construction,
 * records what passes through it, and puts the previous hook back on destruction. Screen and
 * bitmap reads copy pixels into a top-down 32-bit DIB section and return them masked to
 * 0x00RRGGBB. MenuWatcher reads a popup menu's items when the menu opens. It then polls the
 * thread's windows through posted work until the visible "#32768" window appears, and hands that
 * window to the test's finish callback.
 */
#include "game/tests/form_game_support.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "app/tests/form_test_support.h"
#include "game/game_form.h"
#include "tests/support/message_pump.h"
#include "toolkit/application.h"
#include "toolkit/dc_owners.h"
#include "toolkit/handle_owner.h"

namespace game::test_support {

namespace {

struct VisibleMenuWindow {
  HWND found = nullptr;
};

// EnumThreadWindows callback. Returning FALSE stops the enumeration at the first visible window of
// the menu class, and TRUE moves on to the next window. "#32768" fits in the 16-character buffer.
BOOL CALLBACK FindMenuWindow(HWND window, LPARAM param) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (std::wstring(className) == L"#32768" && IsWindowVisible(window) != FALSE) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    reinterpret_cast<VisibleMenuWindow*>(param)->found = window;
    return FALSE;
  }
  return TRUE;
}

// GDI handles of one reading, released on every path. Declared in the order
// they are made, so that the section is deselected before it goes.
class ScreenReader {
 public:
  // Throws when the memory DC or the section cannot be made. The negative height makes row 0 the
  // top row, so Bits()[y * width + x] matches ScreenPixels::At.
  ScreenReader(int width, int height)
      : screen_(nullptr), memory_(CreateCompatibleDC(screen_.Get())) {
    if (!memory_) throw std::runtime_error("no memory DC");
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    section_.Reset(CreateDIBSection(memory_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!section_ || bits == nullptr) throw std::runtime_error("no DIB section");
    bits_ = static_cast<const DWORD*>(bits);
    selected_.emplace(memory_.Get(), section_.Get());
  }

  HDC Screen() const { return screen_.Get(); }
  HDC Memory() const { return memory_.Get(); }
  const DWORD* Bits() const { return bits_; }

 private:
  tk::WindowDc screen_;
  tk::MemoryDc memory_;
  tk::GdiObject<HBITMAP> section_;
  std::optional<tk::SelectedObject> selected_;
  const DWORD* bits_ = nullptr;
};

// Copies width * height DWORDs; the size_t cast widens before the multiply. Masking clears the top
// byte, which BI_RGB leaves unused, so 0xFF123456 becomes 0x00123456.
ScreenPixels FromBits(const DWORD* bits, int width, int height) {
  ScreenPixels pixels{width, height, {}};
  pixels.rgb.assign(bits, bits + static_cast<size_t>(width) * height);
  for (DWORD& pixel : pixels.rgb) pixel &= 0x00FFFFFFU;
  return pixels;
}

}  // namespace

// A reference dynamic_cast throws std::bad_cast when the host is not a ScriptedBrowser.
browser::ScriptedBrowser& GameStandIn() {
  return dynamic_cast<browser::ScriptedBrowser&>(Form2->WebBrowser1->Host());
}

bool WaitVisible(HWND window, bool visible) {
  support::PumpUntil([&] { return (IsWindowVisible(window) != FALSE) == visible; });
  // Visibility is read again after pumping, so a pump that stops early gives false.
  return (IsWindowVisible(window) != FALSE) == visible;
}

KeyDownRecorder::KeyDownRecorder(HWND window) : window_(window) {
  // The subclass is keyed by Proc and id 1, with this as reference data. The destructor removes it
  // with the same pair, and copies are deleted so that no second object shares the pointer.
  if (SetWindowSubclass(window_, &Proc, 1, reinterpret_cast<DWORD_PTR>(this)) == FALSE) {
    throw std::runtime_error("cannot subclass the window");
  }
}

KeyDownRecorder::~KeyDownRecorder() {
  RemoveWindowSubclass(window_, &Proc, 1);
}

bool KeyDownRecorder::Got(WPARAM key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

LRESULT CALLBACK KeyDownRecorder::Proc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR /*id*/, DWORD_PTR self) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  if (msg == WM_KEYDOWN) reinterpret_cast<KeyDownRecorder*>(self)->keys_.push_back(wParam);
  // Every message, recorded or not, goes on to the window's own procedure.
  return DefSubclassProc(window, msg, wParam, lParam);
}

void PostKeyDown(HWND window, WPARAM key) {
  // An lParam of 1 is a repeat count of one.
  PostMessageW(window, WM_KEYDOWN, key, 1);
  support::PumpPending();
}

// Only the copy gets the 0x80 high bit on both Ctrl entries, so the saved table stays intact for
// the destructor to restore.
CtrlHeld::CtrlHeld() {
  GetKeyboardState(saved_);
  BYTE state[256];
  std::copy(std::begin(saved_), std::end(saved_), std::begin(state));
  state[VK_CONTROL] = 0x80;
  state[VK_LCONTROL] = 0x80;
  SetKeyboardState(state);
}

CtrlHeld::~CtrlHeld() {
  SetKeyboardState(saved_);
}

ScreenPixels ReadScreen(const RECT& screenRect) {
  const int width = screenRect.right - screenRect.left;
  const int height = screenRect.bottom - screenRect.top;
  ScreenReader reader(width, height);
  BitBlt(reader.Memory(), 0, 0, width, height, reader.Screen(), screenRect.left, screenRect.top,
         SRCCOPY);
  // GdiFlush makes batched GDI work reach the section's bits before they are copied.
  GdiFlush();
  return FromBits(reader.Bits(), width, height);
}

// Throws when the resource is missing. The copy goes into a top-down section, so rows come out
// top-down whatever the resource's own row order.
ScreenPixels ReadBitmapResource(const wchar_t* name) {
  const tk::GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  if (!bitmap) throw std::runtime_error("no such bitmap resource");
  BITMAP info{};
  GetObjectW(bitmap.Get(), sizeof(info), &info);
  ScreenReader reader(info.bmWidth, info.bmHeight);
  const tk::MemoryDc source(CreateCompatibleDC(reader.Memory()));
  {
    const tk::SelectedObject selected(source.Get(), bitmap.Get());
    BitBlt(reader.Memory(), 0, 0, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY);
    GdiFlush();
  }
  return FromBits(reader.Bits(), info.bmWidth, info.bmHeight);
}

// Replaces Form2's WindowProc with this watcher's Proc and keeps the old one for the destructor to
// restore.
ShowWatcher::ShowWatcher() : old_(Form2->WindowProc) {
  Form2->WindowProc = tk::TWndMethod::Bind<&ShowWatcher::Proc>(this);
}

ShowWatcher::~ShowWatcher() {
  Form2->WindowProc = old_;
}

void ShowWatcher::Proc(tk::TMessage& message) {
  if (message.Msg == WM_SHOWWINDOW) {
    // The tray's visibility is sampled before the previous procedure handles the message.
    steps_.push_back({message.WParam != FALSE, Form2->TrayIcon1->Visible()});
  }
  old_(message);
}

// finish_ and work_ are declared before openings_, so both exist by the time an opening can call
// Opened.
MenuWatcher::MenuWatcher(std::function<void(HWND)> finish)
    : finish_(std::move(finish)), openings_([this](HMENU menu) { Opened(menu); }) {}

// Each opening resets items to the latest menu. Item texts longer than 63 characters are cut
// short.
void MenuWatcher::Opened(HMENU menu) {
  ++seen_.openings;
  seen_.items.clear();
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
    seen_.items.emplace_back(text);
  }
  LookForWindow(200);
}

// Each try is posted through work_, so it runs from the message loop that is active while the menu
// is open. With 200 tries and 5 ms sleeps, EndMenu comes after at least about one second.
void MenuWatcher::LookForWindow(int triesLeft) {
  work_.Post([this, triesLeft] {
    VisibleMenuWindow menuWindow;
    EnumThreadWindows(GetCurrentThreadId(), &FindMenuWindow, reinterpret_cast<LPARAM>(&menuWindow));
    if (menuWindow.found != nullptr) {
      RECT r{};
      GetWindowRect(menuWindow.found, &r);
      seen_.window = r;
      finish_(menuWindow.found);
    } else if (triesLeft > 0) {
      Sleep(5);
      LookForWindow(triesLeft - 1);
    } else {
      // Never shown: end the menu all the same, the test fails on Seen().
      EndMenu();
    }
  });
}

// Starting from no selection, the first Down selects item 0. Position 2 therefore posts three
// Downs, and Enter then chooses item 2.
void ChooseItem(HWND menuWindow, int position) {
  for (int i = 0; i <= position; ++i) PostMessageW(menuWindow, WM_KEYDOWN, VK_DOWN, 1);
  PostMessageW(menuWindow, WM_CHAR, L'\r', 1);
}

}  // namespace game::test_support
