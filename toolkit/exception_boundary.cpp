#include "toolkit/exception_boundary.h"

#include <windows.h>

#include "toolkit/application.h"
#include "toolkit/exception.h"

namespace tk {

namespace {

// Allocates nothing: this runs when memory may be short.
void ToDebuggerOutput() noexcept {
  OutputDebugStringW(L"Unhandled exception: ");
  try {
    throw;
  } catch (const Exception& error) {
    OutputDebugStringW(error.Message().c_str());
  } catch (...) {
    OutputDebugStringW(L"(not a toolkit exception)");
  }
  OutputDebugStringW(L"\n");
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
