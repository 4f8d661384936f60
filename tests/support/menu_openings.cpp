#include "tests/support/menu_openings.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace support {

namespace {

// One hook for the thread, shared by the watchers that live on it.
struct ThreadWatchers {
  HHOOK hook = nullptr;
  std::vector<MenuOpenings*> watchers;
};
thread_local ThreadWatchers t_watchers;

}  // namespace

MenuOpenings::MenuOpenings(std::function<void(HMENU)> opened) : opened_(std::move(opened)) {
  if (t_watchers.hook == nullptr) {
    t_watchers.hook = SetWindowsHookExW(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
    if (t_watchers.hook == nullptr) throw std::runtime_error("cannot hook the thread's messages");
  }
  t_watchers.watchers.push_back(this);
}

MenuOpenings::~MenuOpenings() {
  auto& watchers = t_watchers.watchers;
  watchers.erase(std::remove(watchers.begin(), watchers.end(), this), watchers.end());
  if (watchers.empty()) {
    UnhookWindowsHookEx(t_watchers.hook);
    t_watchers.hook = nullptr;
  }
}

LRESULT CALLBACK MenuOpenings::Hook(int code, WPARAM wParam, LPARAM lParam) noexcept {
  if (code == HC_ACTION) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (sent->message == WM_INITMENUPOPUP && HIWORD(sent->lParam) == FALSE) {
      // NOLINTNEXTLINE(performance-no-int-to-ptr)
      auto* menu = reinterpret_cast<HMENU>(sent->wParam);
      // A copy: a watcher may end itself or start another from its call.
      const std::vector<MenuOpenings*> watchers = t_watchers.watchers;
      for (MenuOpenings* watcher : watchers) watcher->opened_(menu);
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace support
