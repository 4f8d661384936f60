#pragma once
// Helpers for tests that hold the program's real windows in-process.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace formtest {

// Errors that reached the application's exception display, in order.
std::vector<std::wstring>& ReportedErrors();

// Runs the application's message loop step by step (its message filter
// included) until done() holds or the time is up.
void PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 5000);
// Handles every message already queued.
void PumpPending();

}  // namespace formtest
