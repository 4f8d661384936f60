// The cache purge on WebKit's caches, with the portal's cacheable picture.

#include "browser/webkit/webkit_cache_purge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "browser/webkit/tests/webkit_test_support.h"

namespace browser::webkit_test {
namespace {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

// The second load finds the picture in the cache, so the server's count stays at one. After the
// purge, the third load must ask for the picture again.
TEST_F(WebKitEngineTest, PurgingEmptiesTheCacheAndKeepsTheLogin) {
  const std::wstring game = portal_.Url("/game.html?server=2");
  ASSERT_TRUE(LogIn());
  ASSERT_TRUE(Load(game));
  ASSERT_EQ(portal_.CountOf("GET", "/picture.png"), 1);
  // Cached for an hour.
  ASSERT_TRUE(Load(game));
  EXPECT_EQ(portal_.CountOf("GET", "/picture.png"), 1);

  std::string error;
  // The portal's entries after the purge still end in session, which shows that the login survived
  // the purge.
  EXPECT_TRUE(PurgeWebKitCaches(dataManager_.Get(), 10s, &error)) << error;
  ASSERT_TRUE(Load(game));
  EXPECT_EQ(portal_.CountOf("GET", "/picture.png"), 2);
  EXPECT_EQ(portal_.Requests().back(), "GET /picture.png 0 session");
  // The game page itself is fetched on every one of the three loads, unlike the picture.
  EXPECT_EQ(portal_.CountOf("GET", "/game.html?server=2"), 3);
  const std::vector<std::string> requests = portal_.Requests();
  EXPECT_EQ(requests[requests.size() - 2], "GET /game.html?server=2 0 session");
}

TEST_F(WebKitEngineTest, APurgeWithoutAnAnswerInTimeFails) {
  std::string error;
  // A zero timeout cannot be met, so the purge fails with a message naming the limit. A null data
  // manager fails without waiting at all.
  EXPECT_FALSE(PurgeWebKitCaches(dataManager_.Get(), 0ms, &error));
  EXPECT_EQ(error, "WebKit did not clear its caches within 0 ms");
  EXPECT_FALSE(PurgeWebKitCaches(nullptr, 10s, &error));
  EXPECT_EQ(error, "no website data manager");
  // The late answer harms nothing, and the next purge is answered.
  EXPECT_TRUE(PurgeWebKitCaches(dataManager_.Get(), 10s, &error)) << error;
}

}  // namespace
}  // namespace browser::webkit_test
