#include "app/startup.h"

#include <memory>

#include "app/document_mode.h"
#include "browser/document_mode_request.h"
#include "cache/clean_cache_form.h"
#include "game/game_form.h"
#include "launcher/enter_form.h"
#include "toolkit/application.h"
#include "toolkit/error_box.h"
#include "toolkit/exception_text.h"

namespace app {

namespace {

void ShowStartupError(const tk::Exception& error) {
  if (tk::Application != nullptr) {
    tk::Application->ShowException(error);
  } else {
    tk::ShowErrorBox(error, nullptr);
  }
}

}  // namespace

void CreateLauncher() {
  tk::Application->Initialize();
  tk::Application->MainFormOnTaskBar = true;
  // The control takes its document mode when it is made: ask before the first.
  browser::RequestDocumentMode(kBuildDocumentMode);
  tk::Application->CreateForm(Form1);
}

void CreateDialogAndGameWindow() {
  tk::Application->CreateForm(Form3);
  tk::Application->CreateForm(Form2);
}

void CreateWindows() {
  CreateLauncher();
  CreateDialogAndGameWindow();
}

int RunProgram() {
  std::unique_ptr<tk::TApplication> application;
  try {
    application = std::make_unique<tk::TApplication>(nullptr);
    tk::Application = application.get();
    CreateLauncher();
    // The launcher's page is asked for from the loop: the other two windows,
    // which nothing shows yet, are made while its first request is on its way.
    tk::Application->RunWhenIdle([] {
      try {
        CreateDialogAndGameWindow();
      } catch (...) {
        ShowStartupError(tk::CurrentExceptionForDisplay());
        tk::Application->Terminate();
      }
    });
    tk::Application->Run();
  } catch (...) {
    ShowStartupError(tk::CurrentExceptionForDisplay());
  }
  application.reset();
  tk::Application = nullptr;
  return 0;
}

}  // namespace app
