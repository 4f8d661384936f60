#include "launcher/launch_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct MatchCase {
  const char* name;
  LaunchRule rule;
  std::string url;
  bool matched;
  std::string gameUrl;
};

const MatchCase kMatchCases[] = {
    // Load-game link: the first character is free, the cut starts at byte 19.
    {"link", lrLoadGameLink, "xlient://loadgame|http://s1.example/play?sid=3", true,
     "http://s1.example/play?sid=3"},
    {"any first character", lrLoadGameLink, "!lient://loadgame|abc", true, "abc"},
    {"upper-case first character", lrLoadGameLink, "Client://loadgame|abc", true, "abc"},
    {"probe after a longer scheme", lrLoadGameLink, "myclient://loadgame|abc", true, "e|abc"},
    {"probe inside a query", lrLoadGameLink, "http://x.example/?go=xlient://loadgame|abc", true,
     "go=xlient://loadgame|abc"},
    {"probe alone, 17 bytes", lrLoadGameLink, "lient://loadgame|", true, ""},
    {"prefix alone, 18 bytes", lrLoadGameLink, "xlient://loadgame|", true, ""},
    {"19 bytes", lrLoadGameLink, "xlient://loadgame|g", true, "g"},
    {"cut counts bytes", lrLoadGameLink, "\xC4\xE3lient://loadgame|abc", true, "|abc"},
    {"upper-case letter in the probe", lrLoadGameLink, "xlient://loadGame|abc", false, ""},
    {"upper-case probe", lrLoadGameLink, "XLIENT://LOADGAME|abc", false, ""},
    {"probe without the bar", lrLoadGameLink, "xlient://loadgame/abc", false, ""},
    {"blank page, link rule", lrLoadGameLink, "about:blank", false, ""},
    {"empty, link rule", lrLoadGameLink, "", false, ""},
    {"token means nothing to the link rule", lrLoadGameLink, "http://qrvl.example/qrvl", false, ""},
    // Product token: anywhere, and the whole URL is the game URL.
    {"token in the query", lrProductToken, "http://login.example/start?p=qrvl&s=2", true,
     "http://login.example/start?p=qrvl&s=2"},
    {"token in the host", lrProductToken, "http://qrvl.example/", true, "http://qrvl.example/"},
    {"token alone", lrProductToken, "qrvl", true, "qrvl"},
    {"token inside a word", lrProductToken, "xlient://loadgame|http://s.example/aqrvlb", true,
     "xlient://loadgame|http://s.example/aqrvlb"},
    {"upper-case token", lrProductToken, "http://login.example/?p=QRVL", false, ""},
    {"mixed-case token", lrProductToken, "http://login.example/?p=qrVl", false, ""},
    {"part of the token", lrProductToken, "http://login.example/?p=qrv", false, ""},
    {"probe means nothing to the token rule", lrProductToken, "xlient://loadgame|abc", false, ""},
    {"blank page, token rule", lrProductToken, "about:blank", false, ""},
    {"empty, token rule", lrProductToken, "", false, ""},
};

TEST(MatchLaunchUrl, Table) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.name);
    const LaunchMatch match = MatchLaunchUrl(c.rule, c.url);
    EXPECT_EQ(match.matched, c.matched);
    EXPECT_EQ(match.gameUrl, c.gameUrl);
  }
}

TEST(RuleForChannel, RowOneUsesTheTokenEverythingElseTheLink) {
  EXPECT_EQ(RuleForChannel(1), lrProductToken);
  for (const int32_t channel : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    EXPECT_EQ(RuleForChannel(channel), lrLoadGameLink) << channel;
  }
}

TEST(RuleForChannel, NoRowMeansTheLinkRule) {
  for (const int32_t channel : {-1, 12, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(RuleForChannel(channel), lrLoadGameLink) << channel;
  }
}

std::vector<LaunchStep> Steps(LaunchEvent event, LaunchRule rule) {
  const auto steps = LaunchSteps(event, rule);
  return {steps.begin(), steps.end()};
}

TEST(LaunchSteps, FourOrders) {
  EXPECT_EQ(Steps(leBeforeNavigate, lrProductToken),
            (std::vector{lsStop, lsShowGame, lsHideLauncher, lsNavigateGame}));
  EXPECT_EQ(Steps(leBeforeNavigate, lrLoadGameLink),
            (std::vector{lsNavigateBlank, lsStop, lsHideLauncher, lsShowGame, lsNavigateGame}));
  EXPECT_EQ(Steps(leNavigateComplete, lrProductToken),
            (std::vector{lsStop, lsHideLauncher, lsShowGame}));
  EXPECT_EQ(Steps(leNavigateComplete, lrLoadGameLink),
            (std::vector{lsNavigateBlank, lsStop, lsHideLauncher, lsShowGame}));
}

}  // namespace
