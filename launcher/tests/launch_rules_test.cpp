#include "launcher/launch_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

struct MatchCase {
  const char* name;
  launcher::LaunchRule rule;
  std::string url;
  bool matched;
  std::string gameUrl;
};

const MatchCase kMatchCases[] = {
    // Load-game link: the first character is free, the cut starts at byte 19.
    {"link", launcher::lrLoadGameLink, "xlient://loadgame|http://s1.example/play?sid=3", true,
     "http://s1.example/play?sid=3"},
    {"any first character", launcher::lrLoadGameLink, "!lient://loadgame|abc", true, "abc"},
    {"upper-case first character", launcher::lrLoadGameLink, "Client://loadgame|abc", true, "abc"},
    {"probe after a longer scheme", launcher::lrLoadGameLink, "myclient://loadgame|abc", true,
     "e|abc"},
    {"probe inside a query", launcher::lrLoadGameLink, "http://x.example/?go=xlient://loadgame|abc",
     true, "go=xlient://loadgame|abc"},
    {"probe alone, 17 bytes", launcher::lrLoadGameLink, "lient://loadgame|", true, ""},
    {"prefix alone, 18 bytes", launcher::lrLoadGameLink, "xlient://loadgame|", true, ""},
    {"19 bytes", launcher::lrLoadGameLink, "xlient://loadgame|g", true, "g"},
    {"cut counts bytes", launcher::lrLoadGameLink, "\xC4\xE3lient://loadgame|abc", true, "|abc"},
    {"upper-case letter in the probe", launcher::lrLoadGameLink, "xlient://loadGame|abc", false,
     ""},
    {"upper-case probe", launcher::lrLoadGameLink, "XLIENT://LOADGAME|abc", false, ""},
    {"probe without the bar", launcher::lrLoadGameLink, "xlient://loadgame/abc", false, ""},
    {"blank page, link rule", launcher::lrLoadGameLink, "about:blank", false, ""},
    {"empty, link rule", launcher::lrLoadGameLink, "", false, ""},
    {"token means nothing to the link rule", launcher::lrLoadGameLink, "http://qrvl.example/qrvl",
     false, ""},
    // Product token: anywhere, and the whole URL is the game URL.
    {"token in the query", launcher::lrProductToken, "http://login.example/start?p=qrvl&s=2", true,
     "http://login.example/start?p=qrvl&s=2"},
    {"token in the host", launcher::lrProductToken, "http://qrvl.example/", true,
     "http://qrvl.example/"},
    {"token alone", launcher::lrProductToken, "qrvl", true, "qrvl"},
    {"token inside a word", launcher::lrProductToken, "xlient://loadgame|http://s.example/aqrvlb",
     true, "xlient://loadgame|http://s.example/aqrvlb"},
    {"upper-case token", launcher::lrProductToken, "http://login.example/?p=QRVL", false, ""},
    {"mixed-case token", launcher::lrProductToken, "http://login.example/?p=qrVl", false, ""},
    {"part of the token", launcher::lrProductToken, "http://login.example/?p=qrv", false, ""},
    {"probe means nothing to the token rule", launcher::lrProductToken, "xlient://loadgame|abc",
     false, ""},
    {"blank page, token rule", launcher::lrProductToken, "about:blank", false, ""},
    {"empty, token rule", launcher::lrProductToken, "", false, ""},
};

TEST(MatchLaunchUrl, Table) {
  for (const MatchCase& c : kMatchCases) {
    SCOPED_TRACE(c.name);
    const launcher::LaunchMatch match = launcher::MatchLaunchUrl(c.rule, c.url);
    EXPECT_EQ(match.matched, c.matched);
    EXPECT_EQ(match.gameUrl, c.gameUrl);
  }
}

TEST(RuleForChannel, RowOneUsesTheTokenEverythingElseTheLink) {
  EXPECT_EQ(launcher::RuleForChannel(1), launcher::lrProductToken);
  for (const int32_t channel : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    EXPECT_EQ(launcher::RuleForChannel(channel), launcher::lrLoadGameLink) << channel;
  }
}

TEST(RuleForChannel, NoRowMeansTheLinkRule) {
  for (const int32_t channel : {-1, 12, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(launcher::RuleForChannel(channel), launcher::lrLoadGameLink) << channel;
  }
}

std::vector<launcher::LaunchStep> Steps(launcher::LaunchEvent event, launcher::LaunchRule rule) {
  const auto steps = launcher::LaunchSteps(event, rule);
  return {steps.begin(), steps.end()};
}

TEST(LaunchSteps, FourOrders) {
  EXPECT_EQ(Steps(launcher::leBeforeNavigate, launcher::lrProductToken),
            (std::vector{launcher::lsStop, launcher::lsShowGame, launcher::lsHideLauncher,
                         launcher::lsNavigateGame}));
  EXPECT_EQ(Steps(launcher::leBeforeNavigate, launcher::lrLoadGameLink),
            (std::vector{launcher::lsNavigateBlank, launcher::lsStop, launcher::lsHideLauncher,
                         launcher::lsShowGame, launcher::lsNavigateGame}));
  EXPECT_EQ(Steps(launcher::leNavigateComplete, launcher::lrProductToken),
            (std::vector{launcher::lsStop, launcher::lsHideLauncher, launcher::lsShowGame}));
  EXPECT_EQ(Steps(launcher::leNavigateComplete, launcher::lrLoadGameLink),
            (std::vector{launcher::lsNavigateBlank, launcher::lsStop, launcher::lsHideLauncher,
                         launcher::lsShowGame}));
}

}  // namespace
