#include "tests/e2e/object_counts.h"

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace e2e {

namespace {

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

}  // namespace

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

// Menus, icons and cursors and accelerator tables have no list to read: every
// USER handle is tried by its index alone (a handle whose upper word is 0
// stands for whatever object holds that index), and the system says whether
// it is one of ours.
UserObjects CountUserObjectsByKind(HWND except) {
  UserObjects count;
  EnumThreadWindows(GetCurrentThreadId(), &CountWindowAndChildren,
                    reinterpret_cast<LPARAM>(&count.windows));
  for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); window != nullptr;
       window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) {
    if (window != except && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
      ++count.windows;
    }
  }
  constexpr uintptr_t kFirstUserHandle = 0x20;
  constexpr uintptr_t kLastUserHandle = 0xFFEF;
  for (uintptr_t index = kFirstUserHandle; index <= kLastUserHandle; index += 2) {
    auto* handle = reinterpret_cast<void*>(index);
    if (IsMenu(static_cast<HMENU>(handle)) != FALSE) {
      ++count.menus;
    } else if (CopyAcceleratorTableW(static_cast<HACCEL>(handle), nullptr, 0) > 0) {
      ++count.acceleratorTables;
    } else if (IsIconOrCursor(static_cast<HICON>(handle))) {
      ++count.iconsAndCursors;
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

}  // namespace e2e
