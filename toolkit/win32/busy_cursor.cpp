/*
 * Wait cursor while alive; afterwards the previous cursor, else the arrow.
 */
#include "toolkit/cursor.h"

namespace tk {

BusyCursor::BusyCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}

BusyCursor::~BusyCursor() {
  SetCursor(previous_ != nullptr ? previous_ : LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace tk
