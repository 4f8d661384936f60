#pragma once
// Places where a test build of the program can make an operation fail as the
// system would: a refused navigation, a missing resource, a failing browser
// event handler, a GDI object that cannot be made. The shipped program links
// the answer "never" (fault_points.cpp); a test build links its own answer
// instead, so that the real program's error paths can be driven from outside.

#include <string_view>

namespace tk {

enum class FaultPoint {
  fpNavigate,      // a browser control asked to navigate
  fpResource,      // a named resource looked up; subject: its name
  fpBrowserEvent,  // a browser event about to reach its handler; subject: the event
  fpGdiObject,     // a GDI object about to be made for drawing
};

// Whether the operation at this point is to fail this time.
bool FaultInjected(FaultPoint point, std::wstring_view subject = {});

}  // namespace tk
