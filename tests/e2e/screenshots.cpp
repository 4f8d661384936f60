// Brings the program into the states that the README shows and holds each
// while the host takes a screenshot (tests/e2e/screenshots.sh):
//   e2e_screenshots HANDSHAKE_DIR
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

}  // namespace
}  // namespace e2e

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: e2e_screenshots HANDSHAKE_DIR (a host path)\n");
    return 2;
  }
  try {
    e2e::Photographer camera(e2e::HostPath(argv[1]));
    e2e::Run(camera);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "e2e_screenshots: %s\n", error.what());
    return 1;
  }
  return 0;
}
