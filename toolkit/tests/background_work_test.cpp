// Work on a thread of its own: it goes on beside its starter, what it raises
// is raised to whoever waits, and nothing is left running.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "toolkit/background_work.h"
#include "toolkit/exception.h"

namespace tk {
namespace {

using std::chrono::milliseconds;

// Whether flag was set within ten seconds.
bool SeesWithin10Seconds(const std::atomic<bool>& flag) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!flag.load()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

TEST(BackgroundWork, RunsBesideItsStarter) {
  std::atomic<bool> started{false};
  std::atomic<bool> workSawStarter{false};
  BackgroundWork work([&] { workSawStarter = SeesWithin10Seconds(started); });
  // Work run before the constructor returned could not see this.
  started = true;
  work.Wait();
  EXPECT_TRUE(workSawStarter);
}

TEST(BackgroundWork, WaitRaisesWhatTheWorkRaisedOnce) {
  BackgroundWork work([] { throw EOutOfResources(L"no memory for the picture"); });
  try {
    work.Wait();
    ADD_FAILURE() << "no exception";
  } catch (const EOutOfResources& error) {
    EXPECT_EQ(error.Message(), L"no memory for the picture");
  }
  EXPECT_NO_THROW(work.Wait());
}

TEST(BackgroundWork, EndingWithoutWaitWaitsForTheWorkAndDropsWhatItRaised) {
  std::atomic<bool> finished{false};
  {
    BackgroundWork work([&] {
      std::this_thread::sleep_for(milliseconds(100));
      finished = true;
      throw Exception(L"dropped");
    });
  }
  EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace tk
