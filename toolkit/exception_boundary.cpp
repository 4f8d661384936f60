#include "toolkit/exception_boundary.h"

#include "toolkit/application.h"
#include "toolkit/debug_output.h"
#include "toolkit/exception.h"

namespace tk {

namespace {

// Allocates nothing: this runs when memory may be short.
void ToDebuggerOutput() noexcept {
  DebugOutput(L"Unhandled exception: ");
  try {
    throw;
  } catch (const Exception& error) {
    DebugOutput(error.Message().c_str());
  } catch (...) {
    DebugOutput(L"(not a toolkit exception)");
  }
  DebugOutput(L"\n");
}

}  // namespace

void ReportCurrentException(TObject* sender) noexcept {
  if (Application != nullptr) {
    try {
      Application->HandleException(sender);
      return;
    } catch (...) {
      // The display failed; the original exception is the one to keep.
    }
  }
  ToDebuggerOutput();
}

}  // namespace tk
