#pragma once
// The queued message between the system's MSG and the vocabulary's TMsg, for
// the Windows code on either side of a filter or a browser call.

#include <windows.h>

#include "toolkit/vocabulary.h"

namespace tk {

inline TMsg FromNativeMsg(const MSG& msg) {
  return {msg.hwnd,   msg.message,
          msg.wParam, msg.lParam,
          msg.time,   {static_cast<std::int32_t>(msg.pt.x), static_cast<std::int32_t>(msg.pt.y)}};
}

// Overwrites the fields TMsg carries and leaves any other of the system's.
inline void ToNativeMsg(const TMsg& message, MSG& msg) {
  msg.hwnd = static_cast<HWND>(message.hwnd);
  msg.message = message.message;
  msg.wParam = message.wParam;
  msg.lParam = message.lParam;
  msg.time = message.time;
  msg.pt = {message.pt.x, message.pt.y};
}

}  // namespace tk
