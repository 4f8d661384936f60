#include "tests/support/message_pump.h"

#include <windows.h>

#include <algorithm>

namespace support {

namespace {

// How long one wait for a message lasts at most, so that a condition that
// changes without a message (another process, the shell) is seen soon.
constexpr Millis kSlice(20);

}  // namespace

void PumpPending() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void WaitForMessage(Millis atMost) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(atMost.count()), QS_ALLINPUT);
}

bool PumpUntil(const std::function<bool()>& done, Millis timeout) {
  PumpPending();
  return WaitUntil(done, timeout, [](Millis left) {
    WaitForMessage(std::min(kSlice, left));
    PumpPending();
  });
}

}  // namespace support
