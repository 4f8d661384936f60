#include "toolkit/system_state.h"

#include <windows.h>

namespace tk {

bool KeyDown(std::uintptr_t virtualKey) {
  // The high bit of the state, which makes it negative, means held.
  return GetKeyState(static_cast<int>(virtualKey)) < 0;
}

bool ControlKeyDown() {
  return KeyDown(kVkControl);
}

TRect WorkArea() {
  RECT work{};
  if (SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0) == FALSE) {
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return {work.left, work.top, work.right, work.bottom};
}

std::uint32_t TickCount() {
  return GetTickCount();
}

}  // namespace tk
