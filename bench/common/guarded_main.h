#pragma once
// The benchmark programs' way out: whatever a run raises becomes one line on
// the error output and exit status 1, so a figure script sees the failure.

#include <cstdio>
#include <exception>

#include "toolkit/exception.h"

namespace bench {

inline int RunGuarded(const char* program, int (*run)(int, char**), int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", program, error.what());
  } catch (const tk::Exception& error) {
    std::fprintf(stderr, "%s: %ls\n", program, error.Message().c_str());
  }
  return 1;
}

}  // namespace bench
