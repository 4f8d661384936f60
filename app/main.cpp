// Entry point of the program. No command line is read. The Windows build is a
// GUI program all the same: MinGW's start-up calls main for it too.

#include "app/startup.h"

int main() {
  return app::RunProgram();
}
