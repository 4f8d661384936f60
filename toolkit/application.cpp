#include "toolkit/application.h"

#include "toolkit/error_box.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/forms.h"
#include "toolkit/win32/native_message.h"

namespace tk {

namespace {

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Nothing posted, sent or typed waits. Paints and timers do not count: the
// system makes them only when nothing else waits, so they follow the idle
// work, as they followed all of start-up when it came before the loop; and
// what a page's answer posts later, from another thread, finds it done.
bool NothingWaiting() {
  return HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE | QS_INPUT | QS_HOTKEY)) == 0;
}

}  // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

void TApplication::Run() {
  if (mainForm_ != nullptr && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) {
    MSG msg;
    if (HasIdleWork() && NothingWaiting()) {
      RunIdleWork();
      continue;
    }
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
    if (HasIdleWork() && IsInput(msg.message)) RunIdleWork();
    bool handled = false;
    if (!CallGuarded(this, [&] { FilterMessage(msg, handled); })) continue;
    if (!handled) DispatchOne(msg);
  }
}

bool TApplication::ProcessMessage() {
  MSG msg;
  if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE) == FALSE) return false;
  if (msg.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  bool handled = false;
  if (!CallGuarded(this, [&] { FilterMessage(msg, handled); })) return true;
  if (!handled) DispatchOne(msg);
  return true;
}

void TApplication::FilterMessage(MSG& msg, bool& handled) {
  TMsg message = FromNativeMsg(msg);
  OnMessage(message, handled);
  ToNativeMsg(message, msg);
}

void TApplication::DispatchOne(const MSG& msg) {
  bool used = false;
  if (!CallGuarded(this, [&] { used = HandleDialogKey(FromNativeMsg(msg)); }) || used) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void TApplication::Terminate() {
  if (!terminated_) PostQuitMessage(0);
}

void TApplication::ShowException(const Exception& error) {
  // Over the window in front, the launcher or the game window alike.
  HWND owner = GetActiveWindow();
  if (owner == nullptr && mainForm_ != nullptr && mainForm_->HandleAllocated() &&
      mainForm_->Visible()) {
    owner = mainForm_->Handle();
  }
  ShowErrorBox(error, owner);
}

}  // namespace tk
