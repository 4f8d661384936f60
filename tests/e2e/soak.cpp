// Long runs of the real program (its test build QvProbe, whose probe counts
// what the process holds). Each loop repeats one thing a player does; after a
// warm-up its GDI objects, USER objects and working set are counted, again
// halfway and after its cycles. A loop grew when an object count rose in both
// halves of its cycles (an object made once rises in one half only), or when
// the working set rose by the slack below or more; it is flat otherwise. One line a loop, then "N
// passed, M failed"; the exit code is the number of loops that failed.
//   e2e_soak [--cycles N] [--only NAME] [--memory-slack-kb KB]
// Without --cycles each loop runs its own default count (kLoops).

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/probe_client.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

// The working set moves by a few pages as Wine's heaps settle; a leak per
// cycle over hundreds of cycles does not stay below this.
constexpr LRESULT kDefaultMemorySlackKb = 2048;

const std::wstring kLaunchedPage = L"/game.html?server=7";
const std::wstring kRelaunchedPage = L"/game.html?server=8";

struct Sample {
  LRESULT gdi = 0;
  LRESULT user = 0;
  LRESULT workingSetKb = 0;
  // The USER objects by kind, for the report of a count that moved.
  LRESULT windows = 0;
  LRESULT menus = 0;
  LRESULT acceleratorTables = 0;
  LRESULT iconsAndCursors = 0;
};

// A count grows with the cycles when it rose in both halves of them; what is
// made once, at whatever cycle, rises in one half only.
bool GrewInBothHalves(LRESULT start, LRESULT middle, LRESULT end) {
  return middle > start && end > middle;
}

class Soak {
 public:
  Soak() : run_(ProbePath()) {}

  void Start() {
    run_.WaitUntilStarted();
    probe_ = std::make_unique<Probe>(run_.Id(), kStartTimeout);
    Launch(kLaunchedPage);
    title_ = GetParent(run_.GameButtonPanel());
    // The first count makes what Wine makes once when a cursor's information
    // is first asked for: its bitmaps.
    Take();
  }

  Sample Take() const {
    return Sample{
        probe_->Measure(Measure::kGdiObjects),     probe_->Measure(Measure::kUserObjects),
        probe_->Measure(Measure::kWorkingSetKb),   probe_->Measure(Measure::kWindows),
        probe_->Measure(Measure::kMenus),          probe_->Measure(Measure::kAcceleratorTables),
        probe_->Measure(Measure::kIconsAndCursors)};
  }

  void ExpectNoErrorBox() const {
    for (HWND window : TopLevelWindows(run_.Id(), L"#32770")) {
      if (IsVisible(window)) throw DriverError("an error box is shown: " + Describe(window));
    }
  }

  // F9 hides the window to the tray, F9 brings it back.
  void HideAndShow() {
    PostKey(run_.Game(), VK_F9);
    WaitForVisible(run_.Game(), false, kUiTimeout, "the game window after F9");
    PostKey(run_.Game(), VK_F9);
    WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after F9 again");
  }

  // The cache dialog from the menu, a cleaning of the browser cache, closed.
  void CleanCache() {
    run_.ChooseGameMenuItem(kMenuCleanCache);
    HWND dialog = run_.CacheDialog();
    WaitForVisible(dialog, true, kUiTimeout, "the cache dialog");
    HWND browserBox = FindChild(
        dialog, L"Button", [](HWND b) { return WindowText(b) == L"清理浏览器缓存"; },
        "the dialog's browser-cache box");
    if (SendWithTimeout(browserBox, BM_GETCHECK, 0, 0) != BST_CHECKED) {
      SendWithTimeout(browserBox, BM_CLICK, 0, 0);
    }
    HWND edit = FindChild(
        dialog, L"Edit", [](HWND) { return true; }, "the dialog's edit box");
    if (WindowText(edit) != L"yes") SetText(edit, L"yes");
    HWND button = FindChild(
        dialog, L"Button", [](HWND b) { return WindowText(b) == L"清理缓存"; },
        "the dialog's button");
    HWND list = FindChild(
        dialog, L"ListBox", [](HWND) { return true; }, "the dialog's list");
    LRESULT lines = SendWithTimeout(list, LB_GETCOUNT, 0, 0);
    SendWithTimeout(button, BM_CLICK, 0, 0, kStartTimeout);
    if (SendWithTimeout(list, LB_GETCOUNT, 0, 0) <= lines) {
      throw DriverError("the cleaning added no line to the dialog's list");
    }
    Post(dialog, WM_CLOSE, 0, 0);
    WaitForVisible(dialog, false, kUiTimeout, "the cache dialog after WM_CLOSE");
  }

  void Reload() {
    std::string path = Narrow(page_);
    size_t before = portal_.Count("GET", path);
    PostKey(run_.Game(), VK_F5);
    portal_.WaitForCount("GET", path, before + 1, kStartTimeout);
  }

  void OpenAndDismissMenu() {
    HWND menu = run_.OpenGameMenu();
    DismissMenu(menu);
    WaitForMenuClosed(run_.Id(), kUiTimeout);
  }

  // The strip paints once more: the tile is loaded at each painting.
  void RepaintTitle() {
    LRESULT loads = probe_->Reached(tk::FaultPoint::fpResource);
    if (RedrawWindow(title_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE) == FALSE) {
      throw DriverError("RedrawWindow of the title panel failed");
    }
    WaitUntil([&] { return probe_->Reached(tk::FaultPoint::fpResource) > loads; }, kUiTimeout,
              "the title strip to paint");
  }

  // The launch link typed into the (hidden) launcher and sent again.
  void Relaunch() { Launch(page_ == kRelaunchedPage ? kLaunchedPage : kRelaunchedPage); }

 private:
  void Launch(const std::wstring& page) {
    std::string path = Narrow(page);
    size_t before = portal_.Count("GET", path);
    run_.OpenInLauncher(LaunchLink(PortalUrl(page)));
    portal_.WaitForCount("GET", path, before + 1, kStartTimeout);
    WaitForVisible(run_.Game(), true, kUiTimeout, "the game window after the launch");
    page_ = page;
  }

  QuorvaleRun run_;
  std::unique_ptr<Probe> probe_;
  PortalLog portal_;
  HWND title_ = nullptr;
  std::wstring page_;
};

struct Loop {
  const char* name;
  int defaultCycles;
  void (Soak::*cycle)();
};

// Sized for about an hour in all, warm-ups included, under Wine without a
// window manager: each show or hide of a top-level window waits about 2 s
// there, so an F9 cycle takes about 4.2 s and a dialog cycle 2.1 s, while a
// reload, a menu, a launch or a repaint takes under 0.1 s.
const Loop kLoops[] = {
    {"paint", 1000, &Soak::RepaintTitle},     {"f5", 1000, &Soak::Reload},
    {"menu", 500, &Soak::OpenAndDismissMenu}, {"launch", 200, &Soak::Relaunch},
    {"dialog", 300, &Soak::CleanCache},       {"f9", 600, &Soak::HideAndShow},
};

struct Options {
  int cycles = 0;  // 0: each loop's default
  std::vector<std::string> only;
  LRESULT memorySlackKb = kDefaultMemorySlackKb;
};

Options ParseOptions(int argc, wchar_t** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::wstring arg = argv[i];
    if (i + 1 >= argc) throw DriverError("option " + Narrow(arg) + " needs a value");
    std::wstring value = argv[++i];
    if (arg == L"--cycles") {
      options.cycles = std::max(1, _wtoi(value.c_str()));
    } else if (arg == L"--only") {
      options.only.push_back(Narrow(value));
    } else if (arg == L"--memory-slack-kb") {
      options.memorySlackKb = _wtoi(value.c_str());
    } else {
      throw DriverError("unknown option " + Narrow(arg));
    }
  }
  for (const std::string& name : options.only) {
    if (std::none_of(std::begin(kLoops), std::end(kLoops),
                     [&](const Loop& loop) { return name == loop.name; })) {
      throw DriverError("no loop named " + name);
    }
  }
  return options;
}

int RunSoak(const Options& options) {
  Soak soak;
  soak.Start();
  int passed = 0;
  int failed = 0;
  for (const Loop& loop : kLoops) {
    if (!options.only.empty() &&
        std::find(options.only.begin(), options.only.end(), loop.name) == options.only.end()) {
      continue;
    }
    int cycles = options.cycles > 0 ? options.cycles : loop.defaultCycles;
    // What is made once on first use fills here: fonts, menu bitmaps, the
    // tray, the scroll bar that the dialog's list takes after five lines.
    int warmUp = std::max(5, cycles / 10);
    try {
      for (int i = 0; i < warmUp; ++i) (soak.*loop.cycle)();
      Sample start = soak.Take();
      auto began = std::chrono::steady_clock::now();
      for (int i = 0; i < cycles / 2; ++i) (soak.*loop.cycle)();
      Sample middle = soak.Take();
      for (int i = cycles / 2; i < cycles; ++i) (soak.*loop.cycle)();
      auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began);
      soak.ExpectNoErrorBox();
      Sample end = soak.Take();
      bool flat = !GrewInBothHalves(start.gdi, middle.gdi, end.gdi) &&
                  !GrewInBothHalves(start.user, middle.user, end.user) &&
                  end.workingSetKb < start.workingSetKb + options.memorySlackKb;
      std::printf("%s gdi %lld->%lld user %lld->%lld private_kb %lld->%lld %s\n", loop.name,
                  static_cast<long long>(start.gdi), static_cast<long long>(end.gdi),
                  static_cast<long long>(start.user), static_cast<long long>(end.user),
                  static_cast<long long>(start.workingSetKb),
                  static_cast<long long>(end.workingSetKb), flat ? "flat" : "grew");
      std::fprintf(stderr, "%s: %d cycles after %d to warm up, %.1f s\n", loop.name, cycles, warmUp,
                   took.count());
      if (end.gdi != start.gdi || end.user != start.user) {
        for (const Sample* at : {&start, &middle, &end}) {
          std::fprintf(stderr,
                       "%s:   gdi %lld, windows %lld, menus %lld, accelerator tables %lld, icons "
                       "and cursors %lld\n",
                       loop.name, static_cast<long long>(at->gdi),
                       static_cast<long long>(at->windows), static_cast<long long>(at->menus),
                       static_cast<long long>(at->acceleratorTables),
                       static_cast<long long>(at->iconsAndCursors));
        }
      }
      ++(flat ? passed : failed);
    } catch (const DriverError& error) {
      std::printf("%s error: %s\n", loop.name, error.what());
      ++failed;
    }
    std::fflush(stdout);
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed;
}

}  // namespace
}  // namespace e2e

int wmain(int argc, wchar_t** argv) {
  try {
    return e2e::RunSoak(e2e::ParseOptions(argc, argv));
  } catch (const std::exception& error) {
    std::printf("soak: %s\n0 passed, 1 failed\n", error.what());
    return 1;
  }
}
