/*
 * Finds the probe's message-only window that belongs to one process and sends it messages: counts
 * through kProbeMeasure, faults armed at run time through WM_COPYDATA, and pass counts through
 * kProbeReached. Every Probe method sends to window_, which the constructor fills or times out
 * trying. StartupFaults is separate: it sets kFaultsVariable so that a program started while it
 * lives inherits the faults, and deletes the variable when it ends.
 */
#include "tests/e2e/probe_client.h"

#include "e2e_config.h"  // generated: host paths of the programs

namespace e2e {

std::wstring ProbePath() {
  return HostPath(QV_E2E_PROBE_EXE);
}

Probe::Probe(DWORD processId, Millis timeout) {
  WaitUntil(
      [&] {
        // Other processes may have probe windows too, so every message-only window of the class is
        // checked for its owning process. WaitUntil calls this again until one matches or the
        // timeout passes.
        for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, kProbeClass, nullptr);
             window != nullptr;
             window = FindWindowExW(HWND_MESSAGE, window, kProbeClass, nullptr)) {
          DWORD owner = 0;
          GetWindowThreadProcessId(window, &owner);
          if (owner == processId) {
            window_ = window;
            return true;
          }
        }
        return false;
      },
      timeout, "the program's probe window");
}

LRESULT Probe::Measure(e2e::Measure what) const {
  // Counting every USER handle takes a moment.
  LRESULT count = SendWithTimeout(window_, kProbeMeasure, static_cast<WPARAM>(what), 0);
  // A negative answer is the probe's sign that it could not count.
  if (count < 0)
    throw DriverError("the probe could not measure " + std::to_string(static_cast<int>(what)));
  return count;
}

void Probe::Arm(const std::wstring& fault) const {
  COPYDATASTRUCT data{};
  data.dwData = kProbeArmTag;
  // A byte count of the text without its terminator, as the protocol wants: "resource/Bitmap_1:1"
  // is 19 characters, so 38 bytes.
  data.cbData = static_cast<DWORD>(fault.size() * sizeof(wchar_t));
  data.lpData = const_cast<wchar_t*>(fault.data());  // the system only reads it
  // The probe answers FALSE to a fault it does not accept.
  if (SendWithTimeout(window_, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)) == FALSE) {
    throw DriverError("the probe refused the fault " + Narrow(fault));
  }
}

LRESULT Probe::Reached(tk::FaultPoint point) const {
  return SendWithTimeout(window_, kProbeReached, static_cast<WPARAM>(point), 0);
}

StartupFaults::StartupFaults(const std::wstring& faults) {
  if (SetEnvironmentVariableW(kFaultsVariable, faults.c_str()) == FALSE) {
    throw DriverError("SetEnvironmentVariableW failed");
  }
}

StartupFaults::~StartupFaults() {
  // A null value deletes the variable, so programs started after the owner is gone arm nothing.
  SetEnvironmentVariableW(kFaultsVariable, nullptr);
}

}  // namespace e2e
