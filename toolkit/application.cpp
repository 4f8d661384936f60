#include "toolkit/application.h"

#include "toolkit/error_box.h"
#include "toolkit/exception_boundary.h"
#include "toolkit/forms.h"
#include "toolkit/win32/native_message.h"

namespace tk {

TApplication* Application = nullptr;

TApplication::TApplication(TComponent* owner) : TComponent(owner) {}

TApplication::~TApplication() {
  // The forms and their browser controls go before the apartment, a member,
  // does; the base class would free them only after it.
  while (ComponentCount() > 0) delete Components(ComponentCount() - 1);
}

void TApplication::Initialize() {
  // The apartment was made at construction; nothing else is left to do, but
  // the call stays the first step of start-up.
}

void TApplication::AdoptForm(TForm* form) {
  const bool becomesMain = mainForm_ == nullptr;
  // A form builds its window in its constructor, before it is known to be the
  // main one: the taskbar button is given to the window here.
  if (becomesMain && MainFormOnTaskBar && form->HandleAllocated()) form->ShowOnTaskBar();
  form->DoCreate();
  if (form->VisibleAtCreation()) form->Show();
  // Only now: a form whose first show fails is freed by CreateForm.
  if (becomesMain) mainForm_ = form;
}

void TApplication::Run() {
  if (mainForm_ != nullptr && !mainForm_->Visible()) mainForm_->Show();
  while (!terminated_) {
    MSG msg;
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      terminated_ = true;
      break;
    }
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
  if (!CallGuarded(this, [&] { used = HandleDialogKey(msg); }) || used) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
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

void TApplication::Report(TObject* sender, const Exception& error) {
  if (OnException) {
    OnException(sender, error);
  } else {
    ShowException(error);
  }
}

void TApplication::HandleException(TObject* sender) {
  try {
    throw;
  } catch (const EAbort&) {
    // The silent exception shows nothing.
  } catch (...) {
    Report(sender, CurrentExceptionForDisplay());
  }
}

}  // namespace tk
