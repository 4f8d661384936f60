// The test build's side of toolkit/fault_points.h, and a probe that answers
// from inside the process what no other process can read under Wine: its GDI
// and USER object counts (GetGuiResources answers 0 there). Linked into the
// QvProbe program only; see probe_protocol.h for the questions it answers.

#include <windows.h>

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <string_view>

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

// Every live object of the process's GDI handle table, found from the table
// that the process environment block points at: each used entry gives a
// handle (its index and its unique word) that GDI itself must still accept.
LRESULT CountGdiObjects() {
  struct Entry {  // GDI_HANDLE_ENTRY
    uint64_t object;
    uint16_t processId;
    uint16_t count;
    uint16_t unique;
    uint8_t type;
    uint8_t flags;
    uint64_t user;
  };
  static_assert(sizeof(Entry) == 24);
#ifdef _WIN64
  constexpr size_t kTableOffset = 0xF8;  // PEB.GdiSharedHandleTable
#else
  constexpr size_t kTableOffset = 0x94;
#endif
#pragma GCC diagnostic push
  // The thread block is read through the segment register, which GCC takes
  // for an empty array.
#pragma GCC diagnostic ignored "-Warray-bounds"
  const auto* peb = reinterpret_cast<const char*>(NtCurrentTeb()->ProcessEnvironmentBlock);
#pragma GCC diagnostic pop
  uintptr_t address = 0;
  std::memcpy(&address, peb + kTableOffset, sizeof(address));
  const auto* table = reinterpret_cast<const Entry*>(address);
  if (table == nullptr) return -1;
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(table, &region, sizeof(region)) == 0) return -1;
  size_t entries = static_cast<size_t>(static_cast<const char*>(region.BaseAddress) +
                                       region.RegionSize - reinterpret_cast<const char*>(table)) /
                   sizeof(Entry);
  entries = std::min<size_t>(entries, 0x10000);
  const DWORD self = GetCurrentProcessId();
  LRESULT live = 0;
  for (size_t i = 0; i < entries; ++i) {
    const Entry& entry = table[i];
    if (entry.type == 0) continue;
    // A table shared between processes (Windows) names each entry's owner.
    if (entry.processId != 0 && entry.processId != static_cast<uint16_t>(self)) continue;
    auto handle =
        reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(i | (uint32_t{entry.unique} << 16)));
    if (GetObjectType(handle) != 0) ++live;
  }
  return live;
}

bool IsIconOrCursor(HICON handle) {
  ICONINFO icon{};
  if (GetIconInfo(handle, &icon) == FALSE) return false;
  // The answer comes with copies of the icon's bitmaps.
  if (icon.hbmMask != nullptr) DeleteObject(icon.hbmMask);
  if (icon.hbmColor != nullptr) DeleteObject(icon.hbmColor);
  return true;
}

BOOL CALLBACK CountChild(HWND /*window*/, LPARAM count) {
  ++*reinterpret_cast<LRESULT*>(count);
  return TRUE;
}

BOOL CALLBACK CountWindowAndChildren(HWND window, LPARAM count) {
  ++*reinterpret_cast<LRESULT*>(count);
  EnumChildWindows(window, &CountChild, count);
  return TRUE;
}

// Menus, icons and cursors and accelerator tables have no list to read: every
// USER handle is tried by its index alone (a handle whose upper word is 0
// stands for whatever object holds that index), and the system says whether
// it is one of ours.
LRESULT CountUserObjects(HWND probe) {
  LRESULT count = 0;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindowAndChildren,
                    reinterpret_cast<LPARAM>(&count));
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    if (window != probe && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
      ++count;
    }
  }
  constexpr uintptr_t kFirstUserHandle = 0x20;
  constexpr uintptr_t kLastUserHandle = 0xFFEF;
  for (uintptr_t index = kFirstUserHandle; index <= kLastUserHandle; index += 2) {
    auto* handle = reinterpret_cast<void*>(index);
    if (IsMenu(static_cast<HMENU>(handle)) != FALSE ||
        CopyAcceleratorTableW(static_cast<HACCEL>(handle), nullptr, 0) > 0 ||
        IsIconOrCursor(static_cast<HICON>(handle))) {
      ++count;
    }
  }
  return count;
}

LRESULT WorkingSetKb() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) == FALSE) return -1;
  return static_cast<LRESULT>(counters.WorkingSetSize / 1024);
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case e2e::kProbeMeasure:
      switch (static_cast<e2e::Measure>(wParam)) {
        case e2e::Measure::kGdiObjects:
          return CountGdiObjects();
        case e2e::Measure::kUserObjects:
          return CountUserObjects(window);
        case e2e::Measure::kWorkingSetKb:
          return WorkingSetKb();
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
