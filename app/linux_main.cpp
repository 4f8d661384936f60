// Entry point of the program on Linux. No command line is read.

#include "app/startup.h"

int main() {
  return app::RunProgram();
}
