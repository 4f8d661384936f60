// Brings the program into the states that the README shows and holds each
// while the host takes a screenshot (tests/e2e/screenshots.sh):
//   e2e_screenshots HANDSHAKE_DIR [INSTALLER]
// With an installer it also shows that installer's first page, then cancels.
// For a state NAME it writes HANDSHAKE_DIR/NAME.request with the screen
// rectangle to keep ("WIDTH HEIGHT LEFT TOP") and waits for NAME.done.

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

constexpr Millis kShotTimeout{60000};

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class Photographer {
 public:
  explicit Photographer(std::wstring dir) : dir_(std::move(dir)) {}

  void Shoot(const std::string& name, RECT area) {
    area.left = std::max(area.left, LONG{0});
    area.top = std::max(area.top, LONG{0});
    area.right = std::min(area.right, LONG{GetSystemMetrics(SM_CXSCREEN)});
    area.bottom = std::min(area.bottom, LONG{GetSystemMetrics(SM_CYSCREEN)});
    std::wstring base = dir_ + L"\\" + std::wstring(name.begin(), name.end());
    {
      std::ofstream request(std::filesystem::path(base + L".request.tmp"));
      request << (area.right - area.left) << ' ' << (area.bottom - area.top) << ' ' << area.left
              << ' ' << area.top << '\n';
    }
    // Renamed into place, so that the host never reads half a request.
    if (MoveFileExW((base + L".request.tmp").c_str(), (base + L".request").c_str(),
                    MOVEFILE_REPLACE_EXISTING) == FALSE) {
      throw DriverError("cannot write the request for " + name);
    }
    WaitUntil([&] { return Exists(base + L".done"); }, kShotTimeout,
              "the host to take the screenshot \"" + name + "\"");
    std::printf("screenshot %s taken\n", name.c_str());
  }

 private:
  std::wstring dir_;
};

bool Bright(COLORREF c) {
  return GetRValue(c) >= 128 || GetGValue(c) >= 128 || GetBValue(c) >= 128;
}

void Run(Photographer& camera) {
  QuorvaleRun run;
  run.WaitUntilStarted();
  RECT launcher = WindowRect(run.Launcher());
  WaitUntil(
      [&] { return ScreenImage::Capture(launcher).Count(&Bright) > size_t{1134} * 691 / 100; },
      kUiTimeout, "the launcher's picture on the screen");
  camera.Shoot("launcher", launcher);

  run.HandOff(PortalUrl(L"/game.html?server=1"));
  RECT game = WindowRect(run.Game());
  HWND menu = run.OpenGameMenu();
  RECT menuRect = WindowRect(menu);
  camera.Shoot("game-menu", RECT{game.left, game.top, game.right, menuRect.bottom + 60});
  DismissMenu(menu);
  WaitForMenuClosed(run.Id(), kUiTimeout);

  run.ChooseGameMenuItem(kMenuCleanCache);
  HWND dialog = run.CacheDialog();
  WaitForVisible(dialog, true, kUiTimeout, "the cache dialog");
  HWND edit = FindChild(
      dialog, L"Edit", [](HWND) { return true; }, "the dialog's edit box");
  PostChars(edit, L"YES");
  WaitUntil([&] { return WindowText(edit) == L"YES"; }, kUiTimeout, "YES in the edit box");
  HWND button = FindChild(
      dialog, L"Button", [](HWND b) { return WindowText(b) == L"清理缓存"; },
      "the dialog's button");
  SendWithTimeout(button, BM_CLICK, 0, 0);
  RECT box = WindowRect(dialog);
  camera.Shoot("cache-dialog", RECT{box.left - 60, game.top, game.right, box.bottom + 40});
  Post(dialog, WM_CLOSE, 0, 0);
  WaitForVisible(dialog, false, kUiTimeout, "the cache dialog to close");

  run.ChooseGameMenuItem(kMenuExit);
  DWORD code = run.WaitForExit();
  if (code != 0) throw DriverError("the program ended with exit code " + std::to_string(code));
}

bool Dark(COLORREF c) {
  return GetRValue(c) < 64 && GetGValue(c) < 64 && GetBValue(c) < 64;
}

HWND VisibleDialog(DWORD processId, HWND other) {
  for (HWND window : TopLevelWindows(processId, L"#32770")) {
    if (window != other && IsVisible(window)) return window;
  }
  return nullptr;
}

void ShootInstaller(Photographer& camera, const std::wstring& installer) {
  Process setup = Process::Launch(installer);
  HWND window = nullptr;
  WaitUntil([&] { return (window = VisibleDialog(setup.Id(), nullptr)) != nullptr; }, kStartTimeout,
            "the installer's window");
  HWND cancel = GetDlgItem(window, IDCANCEL);
  WaitUntil([&] { return cancel != nullptr && IsEnabled(cancel); }, kUiTimeout,
            "the installer's Cancel button");
  // Without a window manager nothing draws the frame: the client area only.
  POINT origin = ClientToScreenPoint(window, POINT{0, 0});
  SIZE size = ClientSize(window);
  RECT area{origin.x, origin.y, origin.x + size.cx, origin.y + size.cy};
  // The page is drawn once its text is on the screen.
  WaitUntil([&] { return ScreenImage::Capture(area).Count(&Dark) > 200; }, kUiTimeout,
            "the installer's first page on the screen");
  camera.Shoot("installer", area);

  // Cancelled, it asks whether to quit; yes ends it with nothing installed.
  ClickButton(cancel);
  HWND question = nullptr;
  WaitUntil([&] { return (question = VisibleDialog(setup.Id(), window)) != nullptr; }, kUiTimeout,
            "the installer's question whether to quit");
  HWND yes = GetDlgItem(question, IDYES);
  if (yes == nullptr) throw DriverError("the question has no Yes button: " + Describe(question));
  ClickButton(yes);
  setup.WaitForExit(kExitTimeout);
}

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: e2e_screenshots HANDSHAKE_DIR [INSTALLER] (host paths)\n");
    return 2;
  }
  try {
    e2e::Photographer camera(e2e::HostPath(argv[1]));
    e2e::Run(camera);
    if (argc == 3) e2e::ShootInstaller(camera, e2e::HostPath(argv[2]));
  } catch (const std::exception& error) {
    std::fprintf(stderr, "e2e_screenshots: %s\n", error.what());
    return 1;
  }
  return 0;
}
