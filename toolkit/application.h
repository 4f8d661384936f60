#pragma once
// The application object: one per process. It owns the forms, runs the
// message loop with its message filter, and shows what escapes a handler.

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/component.h"
#include "toolkit/event.h"
#include "toolkit/exception.h"
#include "toolkit/exception_text.h"
#include "toolkit/vocabulary.h"
#if defined(_WIN32)
#include "toolkit/ole_apartment.h"
#endif

namespace tk {

class TForm;
// The message filter: sees each queued message first and may change it, or
// set the flag to keep it from its window.
using TMessageEvent = Event<TMsg&, bool&>;

class TApplication : public TComponent {
 public:
  // On Windows, makes the calling thread an OLE single-threaded apartment.
  explicit TApplication(TComponent* owner);
  ~TApplication() override;
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  void Initialize();
  bool MainFormOnTaskBar = false;
  TForm* MainForm() const { return mainForm_; }

  // Builds a form of class T with this application as owner, stores it in
  // ref while it is built, runs its creation handler and shows it if its
  // layout says so. A form whose construction fails is freed, ref is left
  // empty and the exception goes on.
  template <typename T>
  void CreateForm(T*& ref) {
    ref = nullptr;
    T* form = new T(this);
    try {
      ref = form;
      AdoptForm(form);
    } catch (...) {
      ref = nullptr;
      delete form;
      throw;
    }
  }

  void Run();
  // Work for Run's loop to do once, the first time no message but a paint or
  // a timer waits, or sooner, just before the first key or mouse event would
  // reach a window: what is already queued, such as a page's first request,
  // goes first, and no input meets the windows half made. On GTK it runs as
  // the loop starts. What it raises is reported as a handler's exception is.
  void RunWhenIdle(std::function<void()> work);
  void Terminate();
  bool Terminated() const { return terminated_; }
  // Takes and handles one message; false when the queue was empty.
  bool ProcessMessage();
  void ProcessMessages();

  TMessageEvent OnMessage;
  // When set, HandleException passes the exception here instead of showing
  // the standard display.
  Event<TObject*, const Exception&> OnException;

  // The standard display of an exception: error icon, the executable's name,
  // the message with a final "." added where the rule wants one.
  void ShowException(const Exception& error);
  // Shows the exception being handled (call inside a catch block).
  void HandleException(TObject* sender);

 private:
  void AdoptForm(TForm* form);
  void Report(TObject* sender, const Exception& error);
  bool HasIdleWork() const { return !idleWork_.empty(); }
  void RunIdleWork();
#if defined(_WIN32)
  // Runs OnMessage on the message in the vocabulary's terms and writes back
  // whatever the filter changed.
  void FilterMessage(MSG& msg, bool& handled);
  // After the filter: the forms' keyboard interface, then the window.
  void DispatchOne(const MSG& msg);

  // First, so that it is made before and undone after everything else.
  OleApartment apartment_;
#else
  friend class GtkEventFilter;
  int runDepth_ = 0;
#endif
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::vector<std::function<void()>> idleWork_;
};

extern TApplication* Application;

}  // namespace tk
