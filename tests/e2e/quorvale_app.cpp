/*
 * Finds the program's windows and controls by class, caption, text or exact geometry, gives the
 * paths and URLs the checks use, counts requests in the portal's log, and drives one run of a
 * program. QuorvaleRun starts the process at construction. Its window handles are null until
 * WaitForLauncher or WaitUntilStarted fills them, so those calls come before any lookup or click.
 * PortalLog rereads the whole log on every count and keeps no state but its path.
 */
#include "tests/e2e/quorvale_app.h"

#include <algorithm>
#include <sstream>

#include "e2e_config.h"  // generated: host paths of the programs and the portal log

namespace e2e {

namespace {

// The first call asks for the length, the second fills a string of exactly that size. An empty
// text gives an empty string.
std::wstring Wide(const std::string& text) {
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// Only an exact match counts: one pixel off and the window is not the one wanted.
bool HasRect(HWND window, RECT expected) {
  RECT r = RectInParent(window);
  return EqualRect(&r, &expected) != FALSE;
}

}  // namespace

RECT NormalGameBounds() {
  RECT work = WorkArea();
  int workWidth = work.right - work.left;
  int workHeight = work.bottom - work.top;
  // For a 1920 x 1040 work area: width 1536, height 832, left 192, top 104. Below 1000 x 750 the
  // 800 x 600 minimum wins, and a work area of exactly 800 x 600 gives left and top 0.
  int width = std::max(800, workWidth * 4 / 5);
  int height = std::max(600, workHeight * 4 / 5);
  int left = (workWidth - width) / 2;
  int top = (workHeight - height) / 2;
  return RECT{left, top, left + width, top + height};
}

RECT MaximizedGameBounds() {
  RECT work = WorkArea();
  // The whole work area from the origin, but never smaller than 800 x 600.
  return RECT{0, 0, std::max(800, int{work.right - work.left}),
              std::max(600, int{work.bottom - work.top})};
}

std::wstring QuorvalePath() {
  return HostPath(QV_E2E_QUORVALE_EXE);
}
std::wstring FailingToolkitEnginePath() {
  return HostPath(QV_E2E_FAILTK_EXE);
}
std::wstring FailingForeignEnginePath() {
  return HostPath(QV_E2E_FAILFOREIGN_EXE);
}
std::wstring FailingMemoryEnginePath() {
  return HostPath(QV_E2E_FAILMEMORY_EXE);
}
std::wstring Channel9Path() {
  return HostPath(QV_E2E_CHANNEL9_EXE);
}
std::wstring PortalHost() {
  return Wide(QV_E2E_PORTAL_HOST);
}
std::wstring PortalUrl(const std::wstring& path) {
  return L"http://" + PortalHost() + path;
}
std::wstring LaunchLink(const std::wstring& gameUrl) {
  return L"xlient://loadgame|" + gameUrl;
}

// ---- PortalLog ----

// A run outside ctest (scripts/soak.sh) starts a portal of its own and names
// its log in QV_E2E_PORTAL_LOG (a host path).
PortalLog::PortalLog() : path_(HostPath(QV_E2E_PORTAL_LOG)) {
  char own[1024] = {};
  DWORD length = GetEnvironmentVariableA("QV_E2E_PORTAL_LOG", own, sizeof(own));
  // The variable is 0 when unset and at least the buffer size when too long. Either way the
  // generated path stays.
  if (length > 0 && length < sizeof(own)) path_ = HostPath(std::string(own, length));
}

size_t PortalLog::CountIf(const std::string& method, bool wholePath,
                          const std::string& wanted) const {
  size_t count = 0;
  for (const std::string& line : ReadLines(path_)) {
    std::istringstream fields(line);
    std::string loggedMethod;
    std::string loggedPath;
    // Only the method and path fields are read, and the body length is ignored. A blank line
    // leaves both empty and matches nothing.
    fields >> loggedMethod >> loggedPath;
    // For pages the query is cut off: "/game.html?server=7" counts as "/game.html". A path without
    // "?" stays whole.
    if (!wholePath) loggedPath = loggedPath.substr(0, loggedPath.find('?'));
    if (loggedMethod == method && loggedPath == wanted) ++count;
  }
  return count;
}

size_t PortalLog::Count(const std::string& method, const std::string& path) const {
  return CountIf(method, true, path);
}

size_t PortalLog::CountPage(const std::string& method, const std::string& page) const {
  return CountIf(method, false, page);
}

void PortalLog::WaitForCount(const std::string& method, const std::string& path, size_t atLeast,
                             Millis timeout) const {
  // The "found" count in the message is taken once, before waiting, not when the timeout passes.
  WaitUntil([&] { return Count(method, path) >= atLeast; }, timeout,
            std::to_string(atLeast) + " request(s) \"" + method + " " + path +
                "\" in the portal log " + Narrow(path_) + " (found " +
                std::to_string(Count(method, path)) + ")");
}

void PortalLog::WaitForPage(const std::string& method, const std::string& page, size_t atLeast,
                            Millis timeout) const {
  WaitUntil([&] { return CountPage(method, page) >= atLeast; }, timeout,
            std::to_string(atLeast) + " request(s) \"" + method + " " + page +
                "?...\" in the portal log " + Narrow(path_) + " (found " +
                std::to_string(CountPage(method, page)) + ")");
}

// ---- QuorvaleRun ----

QuorvaleRun::QuorvaleRun(const std::wstring& exePath) : process_(Process::Launch(exePath)) {}

void QuorvaleRun::WaitForLauncher() {
  launcher_ = WaitForTopLevel(Id(), kFormClass, kLauncherCaption, kStartTimeout);
  WaitForVisible(launcher_, true, kStartTimeout, "the launcher");
}

void QuorvaleRun::WaitUntilStarted() {
  WaitForLauncher();
  // The cache dialog and the game window are looked up only after the launcher is on screen.
  cacheDialog_ = WaitForTopLevel(Id(), kFormClass, kCacheCaption, kStartTimeout);
  game_ = WaitForTopLevel(Id(), kFormClass, kGameCaption, kStartTimeout);
}

HWND QuorvaleRun::LauncherEdit() const {
  // The first Edit child is taken, whatever it is.
  return FindChild(
      launcher_, L"Edit", [](HWND) { return true; }, "the launcher's address box");
}

HWND QuorvaleRun::LauncherButton() const {
  return FindChild(
      launcher_, L"Button", [](HWND button) { return WindowText(button) == L"测试走起"; },
      "the launcher's button \"测试走起\"");
}

HWND QuorvaleRun::LauncherClosePanel() const {
  return FindChild(
      launcher_, kPanelClass,
      [](HWND panel) {
        // The close panel has no text to match, so its exact rectangle within the launcher
        // identifies it.
        return HasRect(panel, RECT{1050, 60, 1086, 96});
      },
      "the launcher's 36 x 36 close-button panel at (1050, 60)");
}

void QuorvaleRun::OpenInLauncher(const std::wstring& address) {
  HWND edit = LauncherEdit();
  SetText(edit, address);
  ClickButton(LauncherButton());
}

void QuorvaleRun::HandOff(const std::wstring& gameUrl) {
  OpenInLauncher(LaunchLink(gameUrl));
  // Both conditions are needed: the game window is shown first, and the launcher hides after it.
  WaitForVisible(game_, true, kStartTimeout, "the game window after the launch link");
  WaitForVisible(launcher_, false, kUiTimeout, "the launcher after the launch link");
}

HWND QuorvaleRun::GameButtonPanel() const {
  // The title panel spans the top inside the 2-pixel band; the button panel is
  // its 124 x 30 child.
  HWND title = FindChild(
      game_, kPanelClass,
      [](HWND panel) {
        RECT r = RectInParent(panel);
        // The title panel is the child whose top is 2 and whose height is 30.
        return r.top == 2 && r.bottom - r.top == 30;
      },
      "the game window's title panel");
  return FindChild(
      title, kPanelClass,
      [](HWND panel) {
        SIZE size = ClientSize(panel);
        return size.cx == 124 && size.cy == 30;
      },
      "the game window's 124 x 30 button panel");
}

void QuorvaleRun::ClickGameButton(int left) {
  // The buttons start 31 pixels apart, so 15 pixels in hits the middle: the close button (93) is
  // clicked at (108, 15).
  ClickAt(GameButtonPanel(), POINT{left + 15, 15});
}

HWND QuorvaleRun::OpenGameMenu() {
  ClickGameButton(kMenuButtonLeft);
  return WaitForOpenMenu(Id(), kUiTimeout);
}

void QuorvaleRun::ChooseGameMenuItem(GameMenuItem item) {
  HWND menu = OpenGameMenu();
  ChooseMenuItem(menu, item);
  // Waiting for the menu to close keeps the next click from landing while it is still open.
  WaitForMenuClosed(Id(), kUiTimeout);
}

DWORD QuorvaleRun::WaitForExit() {
  return process_.WaitForExit(kExitTimeout);
}

}  // namespace e2e
