// The counts behind the soak's verdicts, taken in this process: each object
// made shows in its count, and is gone from it once freed.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/e2e/object_counts.h"

namespace e2e {
namespace {

using Free = std::function<void()>;

struct Made {
  const char* what;
  std::function<Free()> make;  // makes the objects; gives what frees them
  LRESULT gdi;                 // how many more GDI objects there are
  LRESULT user;                // how many more USER objects
};

HWND MakeWindow(const wchar_t* className, HWND parent, DWORD style) {
  HWND window = CreateWindowExW(0, className, L"", style, 0, 0, 10, 10, parent, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr) ADD_FAILURE() << "CreateWindowExW failed: " << GetLastError();
  return window;
}

// A hidden top-level window for the whole run: Wine gives a thread an
// input-method window of its own while it has a top-level one.
HWND Host() {
  static HWND host = MakeWindow(L"STATIC", nullptr, WS_POPUP);
  return host;
}

const Made kMade[] = {
    {"a solid brush",
     [] {
       HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
       return Free([brush] { DeleteObject(brush); });
     },
     1, 0},
    {"a pen and a font",
     [] {
       HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
       HFONT font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0,
                                0, 0, L"Tahoma");
       return Free([pen, font] {
         DeleteObject(pen);
         DeleteObject(font);
       });
     },
     2, 0},
    {"a bitmap",
     [] {
       HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
       return Free([bitmap] { DeleteObject(bitmap); });
     },
     1, 0},
    {"a menu with a submenu",
     [] {
       HMENU menu = CreatePopupMenu();
       HMENU submenu = CreatePopupMenu();
       AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), L"more");
       return Free([menu] { DestroyMenu(menu); });  // the submenu with it
     },
     0, 2},
    {"an accelerator table",
     [] {
       ACCEL keys[] = {{FVIRTKEY, VK_F5, 1}, {FVIRTKEY, VK_F9, 2}};
       HACCEL table = CreateAcceleratorTableW(keys, 2);
       return Free([table] { DestroyAcceleratorTable(table); });
     },
     0, 1},
    {"a window with two children",
     [] {
       HWND panel = MakeWindow(L"STATIC", Host(), WS_CHILD);
       MakeWindow(L"STATIC", panel, WS_CHILD);
       MakeWindow(L"BUTTON", panel, WS_CHILD);
       return Free([panel] { DestroyWindow(panel); });
     },
     0, 3},
    {"a message-only window",
     [] {
       HWND window = MakeWindow(L"STATIC", HWND_MESSAGE, 0);
       return Free([window] { DestroyWindow(window); });
     },
     0, 1},
};

class ObjectCounts : public testing::Test {
 protected:
  // What the system makes once and keeps: the bitmaps of the cursors when
  // their information is first asked for (which counting does).
  static void SetUpTestSuite() {
    Host();
    CountUserObjects();
  }
};

TEST_F(ObjectCounts, EachObjectMadeIsCountedUntilItIsFreed) {
  for (const Made& made : kMade) {
    SCOPED_TRACE(made.what);
    const LRESULT gdi = CountGdiObjects();
    const LRESULT user = CountUserObjects();
    ASSERT_GT(gdi, 0) << "the stock objects at least";
    Free free = made.make();
    EXPECT_EQ(CountGdiObjects(), gdi + made.gdi);
    EXPECT_EQ(CountUserObjects(), user + made.user);
    free();
    EXPECT_EQ(CountGdiObjects(), gdi);
    EXPECT_EQ(CountUserObjects(), user);
  }
}

TEST_F(ObjectCounts, AnIconIsOneUserObject) {
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  HBITMAP colour = CreateBitmap(16, 16, 1, 32, nullptr);
  const LRESULT user = CountUserObjects();
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(CountUserObjects(), user + 1);
  DestroyIcon(icon);
  EXPECT_EQ(CountUserObjects(), user);
  DeleteObject(mask);
  DeleteObject(colour);
}

TEST_F(ObjectCounts, TheWindowLeftOutIsNotCounted) {
  HWND window = MakeWindow(L"STATIC", HWND_MESSAGE, 0);
  EXPECT_EQ(CountUserObjects(window), CountUserObjects() - 1);
  DestroyWindow(window);
}

TEST_F(ObjectCounts, TouchedMemoryShowsInTheWorkingSet) {
  constexpr size_t kBytes = size_t{64} << 20;
  const LRESULT before = WorkingSetKb();
  ASSERT_GT(before, 0);
  auto* block = static_cast<volatile char*>(
      VirtualAlloc(nullptr, kBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  ASSERT_NE(block, nullptr);
  for (size_t i = 0; i < kBytes; i += 4096) block[i] = 1;
  // Every page was touched: nearly all of the 65536 KB are resident now.
  EXPECT_GE(WorkingSetKb(), before + 60000);
  VirtualFree(const_cast<char*>(block), 0, MEM_RELEASE);
}

}  // namespace
}  // namespace e2e
