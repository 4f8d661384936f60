#include "toolkit/fault_points.h"

namespace tk {

// Alone in its file: a test build that links its own definition keeps this
// one out of the link.
bool FaultInjected(FaultPoint /*point*/, std::wstring_view /*subject*/) {
  return false;
}

}  // namespace tk
