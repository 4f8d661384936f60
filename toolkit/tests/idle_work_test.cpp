// The application loop's idle work: after what was already queued, before
// the first input, once, and reported like a handler when it raises.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/application.h"
#include "toolkit/exception.h"
#include "toolkit/tests/recording_application.h"

namespace tk {
namespace {

constexpr UINT kQueued = WM_APP + 1;
constexpr UINT kStop = WM_APP + 2;

// Writes down what the loop handled, in order, and ends the run at kStop.
class LoopLog {
 public:
  explicit LoopLog(TApplication& application) : application_(application) {
    application.OnMessage = TMessageEvent::Bind<&LoopLog::Seen>(this);
  }

  void Add(const std::wstring& what) { entries_.push_back(what); }
  // From now on the first paint ends the run.
  void EndAtPaint() { paintEnds_ = true; }
  const std::vector<std::wstring>& Entries() const { return entries_; }

 private:
  void Seen(TMsg& msg, bool& handled) {
    if (msg.message == kQueued) Add(L"queued");
    if (msg.message == WM_KEYDOWN) Add(L"key");
    if (msg.message == WM_PAINT && paintEnds_) {
      Add(L"paint");
      application_.Terminate();
      return;  // painted as usual, so that the window is valid again
    }
    if (msg.message == kStop) {
      Add(L"stop");
      application_.Terminate();
    }
    handled = true;
  }

  TApplication& application_;
  std::vector<std::wstring> entries_;
  bool paintEnds_ = false;
};

void Post(UINT message) {
  ASSERT_NE(PostThreadMessageW(GetCurrentThreadId(), message, 0, 0), FALSE);
}

TEST(IdleWork, RunsAfterWhatWasQueuedAndBeforeTheFirstInput) {
  struct Case {
    const char* name;
    std::vector<UINT> queued;
    std::vector<std::wstring> expected;
  };
  const Case cases[] = {
      {"nothing queued", {}, {L"idle", L"stop"}},
      {"a message queued", {kQueued, kQueued}, {L"queued", L"queued", L"idle", L"stop"}},
      {"a key behind a message", {kQueued, WM_KEYDOWN}, {L"queued", L"idle", L"key", L"stop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::RecordingApplication recording;
    LoopLog log(recording.Get());
    for (UINT message : c.queued) Post(message);
    int runs = 0;
    recording.Get().RunWhenIdle([&] {
      ++runs;
      log.Add(L"idle");
      Post(kStop);
    });
    recording.Get().Run();
    EXPECT_EQ(log.Entries(), c.expected);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(recording.Messages().empty());
  }
}

// A window waiting to be painted is not work waiting: the paint follows.
TEST(IdleWork, AWaitingPaintComesAfterIt) {
  test_support::RecordingApplication recording;
  LoopLog log(recording.Get());
  log.EndAtPaint();
  const HWND window = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0,
                                      8, 8, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(window, nullptr);
  recording.Get().RunWhenIdle([&] { log.Add(L"idle"); });
  recording.Get().Run();
  DestroyWindow(window);
  EXPECT_EQ(log.Entries(), (std::vector<std::wstring>{L"idle", L"paint"}));
}

TEST(IdleWork, WhatItRaisesIsReportedAndTheLoopGoesOn) {
  test_support::RecordingApplication recording;
  LoopLog log(recording.Get());
  recording.Get().RunWhenIdle([] {
    Post(kQueued);
    Post(kStop);
    throw Exception(L"cannot make the window");
  });
  recording.Get().Run();
  EXPECT_EQ(recording.Messages(), std::vector<std::wstring>{L"cannot make the window"});
  EXPECT_EQ(log.Entries(), (std::vector<std::wstring>{L"queued", L"stop"}));
}

}  // namespace
}  // namespace tk
