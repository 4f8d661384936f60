// Popup menus and the tray icon, built from a layout and driven through the
// system: the menu's own modal loop with keys and EndMenu, the icon in the
// shell's notification area and its callback window.

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/menu_openings.h"
#include "tests/support/message_pump.h"
#include "tests/support/pointer.h"
#include "tests/support/work_window.h"
#include "toolkit/dc_owners.h"
#include "toolkit/forms.h"
#include "toolkit/graphics.h"
#include "toolkit/handle_owner.h"
#include "toolkit/layout_binder.h"
#include "toolkit/menus.h"
#include "toolkit/standard_classes.h"
#include "toolkit/tray_icon.h"

namespace tk {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window menu and the tray of a game window, in the layout language.
constexpr char kLayout[] = R"(object Host: THost
  object PopupMenu1: TPopupMenu
    object N1: TMenuItem
      Caption = '刷新'
      ShortCut = 'F5'
      OnClick = N1Click
    end
    object N2: TMenuItem
      Caption = '隐藏/显示'
      ShortCut = 'F9'
      OnClick = N2Click
    end
    object N3: TMenuItem
      Caption = '清理缓存'
      OnClick = N3Click
    end
  end
  object TrayIcon1: TTrayIcon
    Icon = 'TRAYICON'
    PopupMenu = PopupMenu2
    Visible = False
    OnClick = TrayIcon1Click
  end
  object PopupMenu2: TPopupMenu
    object N6: TMenuItem
      Caption = '退出'
      OnClick = N6Click
    end
    object N7: TMenuItem
      Caption = '打开'
    end
  end
end
)";

class NoResources : public ResourceSource {
 public:
  std::span<const uint8_t> Load(const std::wstring& name) const override {
    throw Exception(L"Resource " + name + L" not found");
  }
};

bool MenuWindowShown();

// The owner of the menus and the icon, recording every handler that runs.
class THost : public TComponent {
 public:
  THost() : TComponent(nullptr) {
    LayoutBinder binder;
    RegisterStandardClasses(binder);
    binder.Field(L"PopupMenu1", PopupMenu1)
        .Field(L"N1", N1)
        .Field(L"N2", N2)
        .Field(L"N3", N3)
        .Field(L"TrayIcon1", TrayIcon1)
        .Field(L"PopupMenu2", PopupMenu2)
        .Field(L"N6", N6)
        .Field(L"N7", N7)
        .Handler<&THost::N1Click>(L"N1Click", this)
        .Handler<&THost::N2Click>(L"N2Click", this)
        .Handler<&THost::N3Click>(L"N3Click", this)
        .Handler<&THost::N6Click>(L"N6Click", this)
        .Handler<&THost::TrayIcon1Click>(L"TrayIcon1Click", this);
    binder.Build(*this, ParseLayout(kLayout), NoResources());
  }

  // The menus and the icon are owned already; nothing is placed anywhere.
  void AddLayoutChild(TComponent* /*child*/) override {}

  TPopupMenu* PopupMenu1 = nullptr;
  TMenuItem* N1 = nullptr;
  TMenuItem* N2 = nullptr;
  TMenuItem* N3 = nullptr;
  TTrayIcon* TrayIcon1 = nullptr;
  TPopupMenu* PopupMenu2 = nullptr;
  TMenuItem* N6 = nullptr;
  TMenuItem* N7 = nullptr;

  void N1Click(TObject* sender) { Record(L"N1", sender); }
  void N2Click(TObject* sender) { Record(L"N2", sender); }
  void N3Click(TObject* sender) { Record(L"N3", sender); }
  void N6Click(TObject* sender) { Record(L"N6", sender); }
  void TrayIcon1Click(TObject* sender) { Record(L"TrayIcon1", sender); }

  std::vector<std::wstring> clicks;
  std::vector<TObject*> senders;
  // Whether a menu was still on the screen when a handler ran.
  bool menuShownAtClick = false;

 private:
  void Record(const wchar_t* name, TObject* sender) {
    clicks.emplace_back(name);
    senders.push_back(sender);
    menuShownAtClick = menuShownAtClick || MenuWindowShown();
  }
};

// ------------------------------------------------------------ the open menu

HWND MenuWindow() {
  // The system's class of popup menu windows.
  return FindWindowW(L"#32768", nullptr);
}

bool MenuWindowShown() {
  HWND menu = MenuWindow();
  return menu != nullptr && IsWindowVisible(menu) != FALSE;
}

std::vector<std::wstring> MenuStrings(HMENU menu) {
  std::vector<std::wstring> strings;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
    strings.emplace_back(text);
  }
  return strings;
}

// What a test does with a menu once it is on the screen.
enum class MenuAction { kChoose, kEscape, kEndMenu };

// Watches menus open on this thread and acts on one from inside the menu's
// own loop: its opening posts work to the driver's window, which the loop
// dispatches once the menu window exists.
class MenuDriver {
 public:
  MenuDriver() : openings_([this](HMENU menu) { Opened(menu); }) {}

  // Next time a menu opens, `action` is done (for kChoose, the item `steps`
  // down from the top is chosen).
  void Drive(MenuAction action, int steps = 0) {
    action_ = action;
    steps_ = steps;
    opened_ = 0;
    strings_.clear();
    states_.clear();
    menuRect_ = {};
    timedOut_ = false;
    shownWhileOpen_ = false;
    // Never leave a test hanging in a menu loop that nothing ends.
    work_.After(20000, [this] {
      timedOut_ = true;
      EndMenu();
    });
  }
  void Stop() { work_.Cancel(); }

  int OpenedCount() const { return opened_; }
  const std::vector<std::wstring>& Strings() const { return strings_; }
  const std::vector<UINT>& States() const { return states_; }
  RECT MenuRect() const { return menuRect_; }
  bool TimedOut() const { return timedOut_; }
  bool ShownWhileOpen() const { return shownWhileOpen_; }

 private:
  void Opened(HMENU menu) {
    ++opened_;
    strings_ = MenuStrings(menu);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      states_.push_back(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION));
    }
    work_.Post([this] { Act(); });
  }

  void Act() {
    shownWhileOpen_ = MenuWindowShown();
    GetWindowRect(MenuWindow(), &menuRect_);
    HWND window = work_.Handle();
    switch (action_) {
      case MenuAction::kChoose:
        // The menu loop reads the thread's keys whatever window they are for.
        for (int i = 0; i <= steps_; ++i) PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
        break;
      case MenuAction::kEscape:
        PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        break;
      case MenuAction::kEndMenu:
        EndMenu();
        break;
    }
  }

  support::WorkWindow work_;
  support::MenuOpenings openings_;
  MenuAction action_ = MenuAction::kEscape;
  int steps_ = 0;
  int opened_ = 0;
  std::vector<std::wstring> strings_;
  std::vector<UINT> states_;
  RECT menuRect_{};
  bool timedOut_ = false;
  bool shownWhileOpen_ = false;
};

class MenuTest : public ::testing::Test {
 protected:
  // Opens the window menu at (x, y) and does `action` on it.
  void PopupAndDo(TPopupMenu* menu, MenuAction action, int steps = 0, POINT at = {120, 140}) {
    driver.Drive(action, steps);
    menu->Popup(at.x, at.y);
    driver.Stop();
    ASSERT_FALSE(driver.TimedOut()) << "the menu did not close";
    ASSERT_EQ(driver.OpenedCount(), 1);
    ASSERT_TRUE(driver.ShownWhileOpen());
  }

  THost host;
  MenuDriver driver;
};

TEST_F(MenuTest, LayoutGivesTheItemsInOrder) {
  ASSERT_EQ(host.PopupMenu1->Items().size(), 3U);
  EXPECT_EQ(host.PopupMenu1->Items()[0], host.N1);
  EXPECT_EQ(host.PopupMenu1->Items()[2], host.N3);
  EXPECT_EQ(host.N1->MenuText(), L"刷新\tF5");
  EXPECT_EQ(host.N3->MenuText(), L"清理缓存");
  ASSERT_EQ(host.PopupMenu2->Items().size(), 2U);
  EXPECT_EQ(host.TrayIcon1->PopupMenu, host.PopupMenu2);
}

TEST_F(MenuTest, OpenMenuShowsCaptionsWithShortcutTextsWherePlaced) {
  PopupAndDo(host.PopupMenu1, MenuAction::kEscape, 0, {120, 140});

  EXPECT_THAT(driver.Strings(), ElementsAre(L"刷新\tF5", L"隐藏/显示\tF9", L"清理缓存"));
  EXPECT_EQ(driver.MenuRect().left, 120);
  EXPECT_EQ(driver.MenuRect().top, 140);
  EXPECT_THAT(host.clicks, IsEmpty());
  EXPECT_FALSE(MenuWindowShown());
}

TEST_F(MenuTest, ChoosingAnItemRunsItsClickOnceTheMenuHasClosed) {
  const std::vector<std::pair<int, const wchar_t*>> cases = {{0, L"N1"}, {1, L"N2"}, {2, L"N3"}};
  for (const auto& [steps, name] : cases) {
    host.clicks.clear();
    host.senders.clear();
    PopupAndDo(host.PopupMenu1, MenuAction::kChoose, steps);
    EXPECT_THAT(host.clicks, ElementsAre(name));
    EXPECT_EQ(host.senders.at(0), host.PopupMenu1->Items()[static_cast<size_t>(steps)]);
  }
  EXPECT_FALSE(host.menuShownAtClick);
}

TEST_F(MenuTest, EscapeOrEndMenuRunsNothing) {
  PopupAndDo(host.PopupMenu1, MenuAction::kEscape);
  PopupAndDo(host.PopupMenu1, MenuAction::kEndMenu);
  EXPECT_THAT(host.clicks, IsEmpty());
}

TEST_F(MenuTest, HiddenItemsAreLeftOutAndTheRestStillRunTheirOwnClick) {
  host.N1->Visible = false;
  host.N2->Enabled = false;
  PopupAndDo(host.PopupMenu1, MenuAction::kChoose, 1);  // the second shown item: N3

  EXPECT_THAT(driver.Strings(), ElementsAre(L"隐藏/显示\tF9", L"清理缓存"));
  ASSERT_EQ(driver.States().size(), 2U);
  EXPECT_NE(driver.States()[0] & MF_GRAYED, 0U);
  EXPECT_EQ(driver.States()[1] & MF_GRAYED, 0U);
  EXPECT_THAT(host.clicks, ElementsAre(L"N3"));
}

TEST_F(MenuTest, AnItemWithoutHandlerClosesTheMenuAndRunsNothing) {
  PopupAndDo(host.PopupMenu2, MenuAction::kChoose, 1);  // "打开"
  EXPECT_THAT(driver.Strings(), ElementsAre(L"退出", L"打开"));
  EXPECT_THAT(host.clicks, IsEmpty());
  EXPECT_FALSE(MenuWindowShown());
}

// ------------------------------------------------------------ the tray icon

// The icon windows that Wine's shell shows now. With no tray of the
// desktop's own, Wine shows each icon as a window of its stand-alone tray;
// these class names are Wine's own, asked only where the shell cannot say
// where an icon is (ShellIcon below).
std::vector<HWND> WineStandaloneTrayIconWindows() {
  std::vector<HWND> windows;
  HWND tray = FindWindowW(L"__winex11_standalone_tray", nullptr);
  if (tray == nullptr || IsWindowVisible(tray) == FALSE) return windows;
  for (HWND icon = FindWindowExW(tray, nullptr, L"__winex11_tray_icon", nullptr); icon != nullptr;
       icon = FindWindowExW(tray, icon, L"__winex11_tray_icon", nullptr)) {
    if (IsWindowVisible(icon) != FALSE) windows.push_back(icon);
  }
  return windows;
}

// One icon of the notification area, as the shell shows it: the one that
// `owner` adds as `id`. Made before the icon is added.
class ShellIcon {
 public:
  ShellIcon(HWND owner, UINT id)
      : owner_(owner), id_(id), wineBefore_(WineStandaloneTrayIconWindows()) {}

  // Where the icon is on the screen while the shell shows it, and shows it
  // once. Shell_NotifyIconGetRect says where it is; Wine's answers E_NOTIMPL,
  // and there the icon is the one window of Wine's tray that was not there
  // before.
  std::optional<RECT> Rect() const {
    NOTIFYICONIDENTIFIER identifier{};
    identifier.cbSize = sizeof identifier;
    identifier.hWnd = owner_;
    identifier.uID = id_;
    RECT rect{};
    const HRESULT result = Shell_NotifyIconGetRect(&identifier, &rect);
    if (result != E_NOTIMPL) return SUCCEEDED(result) ? std::optional(rect) : std::nullopt;
    std::vector<HWND> added;
    for (HWND icon : WineStandaloneTrayIconWindows()) {
      if (std::find(wineBefore_.begin(), wineBefore_.end(), icon) == wineBefore_.end()) {
        added.push_back(icon);
      }
    }
    if (added.size() != 1 || GetWindowRect(added[0], &rect) == FALSE) return std::nullopt;
    return rect;
  }

  bool Shown() const { return Rect().has_value(); }

 private:
  HWND owner_;
  UINT id_;
  std::vector<HWND> wineBefore_;
};

ShellIcon ShellIconOf(TTrayIcon* tray) {
  return ShellIcon(tray->CallbackWindow(), TTrayIcon::kIconId);
}

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // top-down rows
  uint32_t At(int x, int y) const {
    return argb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

Pixels ReadBitmap(HDC dc, HBITMAP bitmap, int width, int height) {
  Pixels p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), p.argb.data(), &info, DIB_RGB_COLORS);
  return p;
}

// The colour picture of the icon resource, with its alpha.
Pixels IconPicture(const wchar_t* name) {
  IconHandle icon(
      static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), name, IMAGE_ICON, 16, 16, 0)));
  ICONINFO info{};
  if (!icon || GetIconInfo(icon.Get(), &info) == FALSE) return {};
  GdiObject<HBITMAP> color(info.hbmColor);
  GdiObject<HBITMAP> mask(info.hbmMask);
  TWindowCanvas screen(nullptr);
  return ReadBitmap(screen.Handle(), color.Get(), 16, 16);
}

// What the screen shows of an area.
Pixels ScreenPixels(const RECT& r) {
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  TWindowCanvas screen(nullptr);
  MemoryDc memory(CreateCompatibleDC(screen.Handle()));
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.Handle(), width, height));
  {
    SelectedObject selected(memory.Get(), bitmap.Get());
    BitBlt(memory.Get(), 0, 0, width, height, screen.Handle(), r.left, r.top, SRCCOPY);
  }
  return ReadBitmap(memory.Get(), bitmap.Get(), width, height);
}

// Whether every opaque pixel of the picture shows unchanged somewhere in the
// area.
bool ShowsPicture(const Pixels& screen, const Pixels& picture) {
  for (int oy = 0; oy + picture.height <= screen.height; ++oy) {
    for (int ox = 0; ox + picture.width <= screen.width; ++ox) {
      bool all = true;
      for (int y = 0; y < picture.height && all; ++y) {
        for (int x = 0; x < picture.width && all; ++x) {
          const uint32_t want = picture.At(x, y);
          if ((want >> 24) != 0xFF) continue;
          all = (screen.At(ox + x, oy + y) & 0xFFFFFF) == (want & 0xFFFFFF);
        }
      }
      if (all) return true;
    }
  }
  return false;
}

bool WaitFor(const std::function<bool()>& done) {
  return support::PumpUntil(done, support::Millis(5000));
}

void Notify(TTrayIcon* tray, UINT mouseMessage) {
  SendMessageW(tray->CallbackWindow(), TTrayIcon::kCallbackMessage, 1, mouseMessage);
}

TEST(TrayIconTest, VisibleAddsTheIconToTheShellAndRemovesIt) {
  THost host;
  const ShellIcon icon = ShellIconOf(host.TrayIcon1);
  EXPECT_FALSE(host.TrayIcon1->Visible());
  EXPECT_FALSE(icon.Shown());

  host.TrayIcon1->SetVisible(true);
  EXPECT_TRUE(host.TrayIcon1->Visible());
  EXPECT_TRUE(WaitFor([&] { return icon.Shown(); }));

  host.TrayIcon1->SetVisible(true);  // no second icon
  host.TrayIcon1->SetVisible(false);
  EXPECT_FALSE(host.TrayIcon1->Visible());
  EXPECT_TRUE(WaitFor([&] { return !icon.Shown(); }));

  host.TrayIcon1->SetVisible(true);
  EXPECT_TRUE(WaitFor([&] { return icon.Shown(); }));
}

TEST(TrayIconTest, TheShellShowsTheIconResourcesPicture) {
  const Pixels picture = IconPicture(L"TRAYICON");
  ASSERT_EQ(picture.width, 16);
  // The emblem's square is opaque but for its rounded corners.
  ASSERT_GT(std::count_if(picture.argb.begin(), picture.argb.end(),
                          [](uint32_t argb) { return (argb >> 24) == 0xFF; }),
            240);
  THost host;
  const ShellIcon icon = ShellIconOf(host.TrayIcon1);
  host.TrayIcon1->SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return icon.Shown(); }));

  // The shell draws the icon some time after it was added.
  EXPECT_TRUE(WaitFor([&] {
    const std::optional<RECT> shown = icon.Rect();
    return shown && ShowsPicture(ScreenPixels(*shown), picture);
  }));
}

TEST(TrayIconTest, FreeingTheIconTakesItOutOfTheShell) {
  std::optional<ShellIcon> icon;
  {
    THost host;
    icon.emplace(ShellIconOf(host.TrayIcon1));
    host.TrayIcon1->SetVisible(true);
    ASSERT_TRUE(WaitFor([&] { return icon->Shown(); }));
  }
  EXPECT_TRUE(WaitFor([&] { return !icon->Shown(); }));
}

// The shell announces a new taskbar (after a restart, or a change of display
// settings while it kept its icons): the icon is there once, and hiding
// still removes it.
TEST(TrayIconTest, AfterTaskbarCreatedTheIconIsShownOnceAndHidingRemovesIt) {
  THost host;
  const ShellIcon icon = ShellIconOf(host.TrayIcon1);
  host.TrayIcon1->SetVisible(true);
  ASSERT_TRUE(WaitFor([&] { return icon.Shown(); }));

  SendMessageW(host.TrayIcon1->CallbackWindow(), RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);

  EXPECT_TRUE(WaitFor([&] { return icon.Shown(); }));
  host.TrayIcon1->SetVisible(false);
  EXPECT_TRUE(WaitFor([&] { return !icon.Shown(); }));
}

TEST(TrayIconTest, LeftButtonReleaseIsAClickAndNothingElseIs) {
  THost host;
  host.TrayIcon1->SetVisible(true);
  for (UINT other :
       {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_MBUTTONUP}) {
    Notify(host.TrayIcon1, other);
  }
  EXPECT_THAT(host.clicks, IsEmpty());

  Notify(host.TrayIcon1, WM_LBUTTONUP);

  EXPECT_THAT(host.clicks, ElementsAre(L"TrayIcon1"));
  EXPECT_EQ(host.senders.at(0), host.TrayIcon1);
}

void ClickWithTheMouse(POINT at, DWORD down, DWORD up) {
  ASSERT_TRUE(support::PutPointerAt(at));
  INPUT inputs[2] = {};
  inputs[0].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = down;
  inputs[1].type = INPUT_MOUSE;
  inputs[1].mi.dwFlags = up;
  ASSERT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2U);
}

POINT CentreOf(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The whole way: the shell hears the mouse on the icon and tells the icon's
// window with the message the icon was added with.
TEST(TrayIconTest, ClicksOnTheShownIconReachTheIcon) {
  THost host;
  const ShellIcon icon = ShellIconOf(host.TrayIcon1);
  host.TrayIcon1->SetVisible(true);
  std::optional<RECT> shown;
  ASSERT_TRUE(WaitFor([&] {
    shown = icon.Rect();
    return shown.has_value();
  }));

  ClickWithTheMouse(CentreOf(*shown), MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);

  EXPECT_TRUE(WaitFor([&] { return !host.clicks.empty(); }));
  EXPECT_THAT(host.clicks, ElementsAre(L"TrayIcon1"));

  MenuDriver driver;
  driver.Drive(MenuAction::kEscape);
  ClickWithTheMouse(CentreOf(*shown), MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(WaitFor([&] { return driver.OpenedCount() == 1; }));
  driver.Stop();
  EXPECT_FALSE(driver.TimedOut());
  EXPECT_THAT(driver.Strings(), ElementsAre(L"退出", L"打开"));
  EXPECT_THAT(host.clicks, ElementsAre(L"TrayIcon1"));
}

TEST(TrayIconTest, RightButtonReleaseOpensItsMenuAtThePointer) {
  THost host;
  MenuDriver driver;
  host.TrayIcon1->SetVisible(true);
  ASSERT_TRUE(support::PutPointerAt(POINT{300, 200}));
  driver.Drive(MenuAction::kChoose, 0);  // "退出"

  Notify(host.TrayIcon1, WM_RBUTTONUP);

  driver.Stop();
  ASSERT_FALSE(driver.TimedOut());
  EXPECT_EQ(driver.OpenedCount(), 1);
  EXPECT_THAT(driver.Strings(), ElementsAre(L"退出", L"打开"));
  EXPECT_EQ(driver.MenuRect().left, 300);
  EXPECT_EQ(driver.MenuRect().top, 200);
  EXPECT_THAT(host.clicks, ElementsAre(L"N6"));
}

TEST(TrayIconTest, WithoutAMenuARightClickDoesNothing) {
  THost host;
  host.TrayIcon1->PopupMenu = nullptr;
  MenuDriver driver;
  driver.Drive(MenuAction::kEscape);
  Notify(host.TrayIcon1, WM_RBUTTONUP);
  driver.Stop();
  EXPECT_EQ(driver.OpenedCount(), 0);
  EXPECT_THAT(host.clicks, IsEmpty());
}

TEST(TrayIconTest, AnIconMissingFromTheResourcesIsAnError) {
  THost host;
  EXPECT_THROW(host.TrayIcon1->LoadIcon(L"NOSUCHICON"), Exception);
  EXPECT_NO_THROW(host.TrayIcon1->LoadIcon(L"TRAYICON"));
}

}  // namespace
}  // namespace tk
