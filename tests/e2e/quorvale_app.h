#pragma once
// What the end-to-end checks know of the program: its windows, where their
// controls sit, the demo portal's request log, and one run of the program.

#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {

// Generous bounds: a fresh Wine prefix takes seconds for the first
// navigation, and Wine hides and shows windows asynchronously.
inline constexpr Millis kStartTimeout{45000};
inline constexpr Millis kUiTimeout{15000};
inline constexpr Millis kExitTimeout{20000};

inline constexpr wchar_t kFormClass[] = L"TkForm";
inline constexpr wchar_t kPanelClass[] = L"TkPanel";
inline constexpr wchar_t kLauncherCaption[] = L"Quorvale1.0";
inline constexpr wchar_t kGameCaption[] = L"Quorvale-V2.0";
inline constexpr wchar_t kCacheCaption[] = L"清理缓存";

// Items of the game window's menu, 1-based, in menu order.
enum GameMenuItem { kMenuRefresh = 1, kMenuHideShow, kMenuCleanCache, kMenuResetWindow, kMenuExit };

// Left edges of the game window's title buttons within their panel.
inline constexpr int kMenuButtonLeft = 0;
inline constexpr int kMinimizeButtonLeft = 31;
inline constexpr int kMaximizeButtonLeft = 62;
inline constexpr int kCloseButtonLeft = 93;

// The game window's bounds in its two sizing modes, from the work area's size
// (positions count from the screen's origin) and the 800 x 600 minimum.
RECT NormalGameBounds();
RECT MaximizedGameBounds();

std::wstring QuorvalePath();
std::wstring FailingToolkitEnginePath();
std::wstring FailingForeignEnginePath();
std::wstring FailingMemoryEnginePath();
// The program built for channel 9, the shipped channel, with this build's hosts.
std::wstring Channel9Path();
// The loopback host:port of every channel page of the demo deployment.
std::wstring PortalHost();
std::wstring PortalUrl(const std::wstring& path);
std::wstring LaunchLink(const std::wstring& gameUrl);

// The demo portal's log: one line "METHOD PATH BODYLENGTH" a request.
class PortalLog {
 public:
  PortalLog();
  // Requests with this method and exact path (query included, as it went out
  // on the wire).
  size_t Count(const std::string& method, const std::string& path) const;
  void WaitForCount(const std::string& method, const std::string& path, size_t atLeast,
                    Millis timeout) const;
  // Requests with this method for this page, whatever their query.
  size_t CountPage(const std::string& method, const std::string& page) const;
  void WaitForPage(const std::string& method, const std::string& page, size_t atLeast,
                   Millis timeout) const;

 private:
  size_t CountIf(const std::string& method, bool wholePath, const std::string& wanted) const;

  std::wstring path_;
};

// One run of a program built from the application.
class QuorvaleRun {
 public:
  explicit QuorvaleRun(const std::wstring& exePath = QuorvalePath());

  Process& Program() { return process_; }
  DWORD Id() const { return process_.Id(); }

  // Waits for the launcher on screen and the cache dialog and game window
  // created after it.
  void WaitUntilStarted();
  // Waits for the launcher on screen alone.
  void WaitForLauncher();
  HWND Launcher() const { return launcher_; }
  HWND Game() const { return game_; }
  HWND CacheDialog() const { return cacheDialog_; }

  HWND LauncherEdit() const;
  HWND LauncherButton() const;
  HWND LauncherClosePanel() const;
  // Types the address into the test box and presses its button.
  void OpenInLauncher(const std::wstring& address);
  // Opens a launch link and waits until the game window has replaced the launcher.
  void HandOff(const std::wstring& gameUrl);

  // The game window's title-button panel and a click on one of its buttons.
  HWND GameButtonPanel() const;
  void ClickGameButton(int left);
  // Opens the game window's menu with its button; gives the menu window.
  HWND OpenGameMenu();
  void ChooseGameMenuItem(GameMenuItem item);

  // Waits for the end; gives the exit code.
  DWORD WaitForExit();

 private:
  Process process_;
  HWND launcher_ = nullptr;
  HWND game_ = nullptr;
  HWND cacheDialog_ = nullptr;
};

}  // namespace e2e
