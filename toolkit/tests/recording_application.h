#pragma once
// The application object of one test, made current while it lives, with
// what reaches its exception display recorded.

#include <string>
#include <vector>

#include "toolkit/application.h"

namespace tk::test_support {

struct ErrorReport {
  TObject* sender;
  std::wstring message;
};

class RecordingApplication {
 public:
  RecordingApplication() : previous_(Application) {
    Application = &application_;
    application_.OnException =
        Event<TObject*, const Exception&>::Bind<&RecordingApplication::Record>(this);
  }
  ~RecordingApplication() { Application = previous_; }
  RecordingApplication(const RecordingApplication&) = delete;
  RecordingApplication& operator=(const RecordingApplication&) = delete;

  TApplication& Get() { return application_; }
  const std::vector<ErrorReport>& Reports() const { return reports_; }
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> messages;
    for (const ErrorReport& report : reports_) messages.push_back(report.message);
    return messages;
  }
  void Clear() { reports_.clear(); }
  // From now on the display raises after recording, as a failing one would.
  void FailDisplay() { failDisplay_ = true; }

 private:
  void Record(TObject* sender, const Exception& error) {
    reports_.push_back({sender, error.Message()});
    if (failDisplay_) throw Exception(L"the display failed too");
  }

  TApplication application_{nullptr};
  TApplication* previous_;
  std::vector<ErrorReport> reports_;
  bool failDisplay_ = false;
};

// No application object is current while this lives.
class NoApplication {
 public:
  NoApplication() : previous_(Application) { Application = nullptr; }
  ~NoApplication() { Application = previous_; }
  NoApplication(const NoApplication&) = delete;
  NoApplication& operator=(const NoApplication&) = delete;

 private:
  TApplication* previous_;
};

}  // namespace tk::test_support
