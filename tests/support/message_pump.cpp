#include "tests/support/message_pump.h"

#include <windows.h>

#include <algorithm>

#include "toolkit/application.h"

namespace support {

namespace {

// How long one wait for a message lasts at most, so that a condition that
// changes without a message (another process, the shell) is seen soon.
constexpr Millis kSlice(20);

// False when the queue was empty.
bool HandleOneMessage() {
  if (tk::Application != nullptr) return tk::Application->ProcessMessage();
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) == FALSE) return false;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

}  // namespace

void PumpPending() {
  while (HandleOneMessage()) {
  }
}

void WaitForMessage(Millis atMost) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(atMost.count()), QS_ALLINPUT);
}

bool PumpUntil(const std::function<bool()>& done, Millis timeout) {
  return WaitUntil(done, timeout, [](Millis left) {
    if (!HandleOneMessage()) WaitForMessage(std::min(kSlice, left));
  });
}

}  // namespace support
