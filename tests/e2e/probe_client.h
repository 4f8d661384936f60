#pragma once
// The checks' side of the probe inside the QvProbe program (probe_protocol.h).

#include <windows.h>

#include <string>

#include "tests/e2e/driver.h"
#include "tests/e2e/probe_protocol.h"
#include "toolkit/fault_points.h"

namespace e2e {

std::wstring ProbePath();

class Probe {
 public:
  // Waits for the probe window of that process.
  Probe(DWORD processId, Millis timeout);

  LRESULT Measure(e2e::Measure what) const;
  // Arms one fault, written as in kFaultsVariable.
  void Arm(const std::wstring& fault) const;
  LRESULT Reached(tk::FaultPoint point) const;

 private:
  HWND window_ = nullptr;
};

// Sets the faults that the next started program arms at start-up, for the
// owner's lifetime.
class StartupFaults {
 public:
  explicit StartupFaults(const std::wstring& faults);
  ~StartupFaults();
  StartupFaults(const StartupFaults&) = delete;
  StartupFaults& operator=(const StartupFaults&) = delete;
};

}  // namespace e2e
