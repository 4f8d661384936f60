// Entry point of the program. No command line is read.

#include <windows.h>

#include "app/startup.h"

int WINAPI wWinMain(HINSTANCE /*instance*/, HINSTANCE /*previous*/, PWSTR /*commandLine*/,
                    int /*show*/) {
  return app::RunProgram();
}
