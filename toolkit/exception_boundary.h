#pragma once
// The one way out of code that the system calls (window procedures, COM
// events, menu and tray notifications, the message loop): nothing may unwind
// through the system's frames, and nothing may be lost on the way.

#include <utility>

#include "toolkit/object.h"

namespace tk {

// Hands the exception being handled (call inside a catch block) to the
// application's display. When there is no application object, or the
// display itself raises, the debugger output gets it instead.
void ReportCurrentException(TObject* sender) noexcept;

// Runs `call`; what it throws goes to ReportCurrentException. True when
// `call` returned normally.
template <typename Call>
bool CallGuarded(TObject* sender, Call&& call) noexcept {
  try {
    std::forward<Call>(call)();
    return true;
  } catch (...) {
    ReportCurrentException(sender);
    return false;
  }
}

}  // namespace tk
