#pragma once
// The toolkit's exception classes. Failures travel as these; the three
// catchers at the top of the program show them.

#include <string>
#include <utility>

namespace tk {

class Exception {
 public:
  explicit Exception(std::wstring message) : message_(std::move(message)) {}
  virtual ~Exception() = default;
  Exception(const Exception&) = default;
  Exception& operator=(const Exception&) = default;

  const std::wstring& Message() const { return message_; }

 private:
  std::wstring message_;
};

// Raised to leave a handler quietly: the exception display shows nothing.
class EAbort : public Exception {
 public:
  EAbort() : Exception(L"Operation aborted") {}
};

// A failed call of an OLE or COM operation, carrying the control's error text
// or the system's text for the status code.
class EOleError : public Exception {
 public:
  EOleError(std::wstring message, long status) : Exception(std::move(message)), status_(status) {}
  long Status() const { return status_; }

 private:
  long status_;
};

class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// What a failed allocation is shown as, wherever it is caught.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception(L"Out of memory") {}
};

}  // namespace tk
