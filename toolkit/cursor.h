#pragma once
// The hourglass for the length of a blocking piece of work, put back on every
// way out, an exception included.

#include "toolkit/native_handles.h"

namespace tk {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

#if defined(_WIN32)
 private:
  HCURSOR previous_;
#endif
};

}  // namespace tk
