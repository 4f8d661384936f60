// The test build's side of toolkit/fault_points.h, and a probe that answers
// from inside the process what no other process can read under Wine: its GDI
// and USER object counts (GetGuiResources answers 0 there). Linked into the
// QvProbe program only; see probe_protocol.h for the questions it answers.

#include <windows.h>

#include <array>
#include <cwchar>
#include <string>
#include <string_view>

#include "tests/e2e/object_counts.h"
#include "tests/e2e/probe_protocol.h"
#include "toolkit/fault_points.h"

namespace {

constexpr size_t kPointCount = std::size(e2e::kFaultPointNames);

struct PointState {
  long long remaining = 0;  // passes still to fail
  std::wstring subject;     // only passes with this subject fail, when set
  long long reached = 0;
};

// Test-build state: one process, one user-interface thread.
std::array<PointState, kPointCount> g_points;

size_t PointIndex(tk::FaultPoint point) {
  return static_cast<size_t>(point);
}

// "point[/subject]:times", comma-separated; a later one for the same point
// replaces the earlier.
void Arm(std::wstring_view rest) {
  while (!rest.empty()) {
    size_t comma = rest.find(L',');
    std::wstring_view item = rest.substr(0, comma);
    rest = comma == std::wstring_view::npos ? std::wstring_view{} : rest.substr(comma + 1);
    size_t colon = item.rfind(L':');
    if (colon == std::wstring_view::npos) continue;
    std::wstring_view name = item.substr(0, colon);
    std::wstring_view subject;
    if (size_t slash = name.find(L'/'); slash != std::wstring_view::npos) {
      subject = name.substr(slash + 1);
      name = name.substr(0, slash);
    }
    long long times = std::wcstoll(std::wstring(item.substr(colon + 1)).c_str(), nullptr, 10);
    for (size_t i = 0; i < kPointCount; ++i) {
      if (name == e2e::kFaultPointNames[i]) {
        g_points[i].remaining = times;
        g_points[i].subject = subject;
      }
    }
  }
}

void ArmFromEnvironment() {
  wchar_t buffer[1024] = {};
  DWORD length = GetEnvironmentVariableW(e2e::kFaultsVariable, buffer, std::size(buffer));
  if (length == 0 || length >= std::size(buffer)) return;
  Arm(std::wstring_view(buffer, length));
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case e2e::kProbeMeasure:
      switch (static_cast<e2e::Measure>(wParam)) {
        case e2e::Measure::kGdiObjects:
          return e2e::CountGdiObjects();
        case e2e::Measure::kUserObjects:
          return e2e::CountUserObjects(window);
        case e2e::Measure::kWorkingSetKb:
          return e2e::WorkingSetKb();
        case e2e::Measure::kWindows:
          return e2e::CountUserObjectsByKind(window).windows;
        case e2e::Measure::kMenus:
          return e2e::CountUserObjectsByKind(window).menus;
        case e2e::Measure::kAcceleratorTables:
          return e2e::CountUserObjectsByKind(window).acceleratorTables;
        case e2e::Measure::kIconsAndCursors:
          return e2e::CountUserObjectsByKind(window).iconsAndCursors;
      }
      return -1;
    case WM_COPYDATA: {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data == nullptr || data->dwData != e2e::kProbeArmTag) return FALSE;
      Arm(std::wstring_view(static_cast<const wchar_t*>(data->lpData),
                            data->cbData / sizeof(wchar_t)));
      return TRUE;
    }
    case e2e::kProbeReached:
      return wParam < kPointCount ? static_cast<LRESULT>(g_points[wParam].reached) : -1;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Made before the program's own start-up, on the thread that runs its loop.
[[maybe_unused]] const bool g_probeMade = [] {
  ArmFromEnvironment();
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = &ProbeProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = e2e::kProbeClass;
  if (RegisterClassW(&windowClass) == 0) return false;
  return CreateWindowExW(0, e2e::kProbeClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         windowClass.hInstance, nullptr) != nullptr;
}();

}  // namespace

namespace tk {

bool FaultInjected(FaultPoint point, std::wstring_view subject) {
  PointState& state = g_points.at(PointIndex(point));
  ++state.reached;
  if (state.remaining <= 0) return false;
  if (!state.subject.empty() && state.subject != subject) return false;
  --state.remaining;
  return true;
}

}  // namespace tk
