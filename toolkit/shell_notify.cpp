/*
 * Passes a notification-area call straight to Shell_NotifyIconW and turns its BOOL into a bool.
 */
#include "toolkit/shell_notify.h"

namespace tk {

bool NotifyShell(DWORD message, NOTIFYICONDATAW& data) {
  return Shell_NotifyIconW(message, &data) != FALSE;
}

}  // namespace tk
