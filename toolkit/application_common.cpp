// What the application object does alike on every platform: adopting the
// forms and reporting what escapes a handler.
#include "toolkit/application.h"

#include <utility>

#include "toolkit/exception_boundary.h"
#include "toolkit/exception_text.h"
#include "toolkit/forms.h"

namespace tk {

TApplication* Application = nullptr;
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

void TApplication::RunWhenIdle(std::function<void()> work) {
  idleWork_.push_back(std::move(work));
}

void TApplication::RunIdleWork() {
  // Taken out first: the work may queue more, which waits for the next idle.
  std::vector<std::function<void()>> work;
  work.swap(idleWork_);
  for (auto& step : work) CallGuarded(this, step);
}

void TApplication::ProcessMessages() {
  while (ProcessMessage()) {
  }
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
