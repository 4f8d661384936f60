#pragma once
// What the test build of the program (QvProbe, test_probe.cpp) answers to the
// end-to-end checks: a message-only window of its user-interface thread that
// arms faults (toolkit/fault_points.h) and counts what the process holds.

#include <windows.h>

namespace e2e {

inline constexpr wchar_t kProbeClass[] = L"QvTestProbe";
// Faults armed at start-up: "point[/subject]:times", comma-separated, with
// the points named as in kFaultPointNames, e.g. "resource/Bitmap_1:1".
inline constexpr wchar_t kFaultsVariable[] = L"QV_TEST_FAULTS";
inline constexpr const wchar_t* kFaultPointNames[] = {L"navigate", L"resource", L"browser-event",
                                                      L"gdi-object"};

// The file to which the program writes each of its tray icon's shell calls
// (shell_log.cpp), one line a call: "add|delete|modify <window> <id>
// taken|refused". A host path seen through Wine's drive, written while set.
inline constexpr wchar_t kShellLogVariable[] = L"QV_TEST_SHELL_LOG";

// wParam: a Measure; answers the count.
inline constexpr UINT kProbeMeasure = WM_APP + 1;
// WM_COPYDATA with this tag arms faults while the program runs: the data is
// the UTF-16 text of one fault as in kFaultsVariable, without a terminator.
inline constexpr ULONG_PTR kProbeArmTag = 0x5146;
// wParam: a tk::FaultPoint; answers how often the program has passed it.
inline constexpr UINT kProbeReached = WM_APP + 3;

enum class Measure : WPARAM {
  kGdiObjects,    // live entries of the process's GDI handle table
  kUserObjects,   // the four kinds below together
  kWorkingSetKb,  // the process's working set
  kWindows,       // of the user-interface thread
  kMenus,
  kAcceleratorTables,
  kIconsAndCursors,
};

}  // namespace e2e
