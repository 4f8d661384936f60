/*
 * Table-driven checks of the launch rules: MatchLaunchUrl decides whether a navigated URL is a
 * launch link under a rule and cuts out the game URL, RuleForChannel picks the rule for a channel
 * number, and LaunchSteps gives the ordered window steps for an event and rule. Every row of the
 * first match table must give the same answer under both URL parsing modes. The engine table
 * covers the percent-encoded bar, which only the URL-standard mode accepts. Each row carries its
 * own expected flag and game URL, so a failure is traced back to its row by name.
 */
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
  // Empty for every unmatched row, and also for a matched link of 18 bytes or fewer, as in the
  // 17-byte probe-alone row.
  std::string gameUrl;
};

// Each of these reads the same whichever way the engine parses URLs.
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
    // The plain bar: neither decoded nor mended, and first when both bars occur.
    {"plain bar", launcher::lrLoadGameLink, "xlient://loadgame|http://h/g", true, "http://h/g"},
    {"plain bar keeps escapes and a missing colon", launcher::lrLoadGameLink,
     "xlient://loadgame|http//h/g?a=%7C", true, "http//h/g?a=%7C"},
    {"plain bar before an encoded one", launcher::lrLoadGameLink,
     "xlient://loadgame|http://h/?to=xlient://loadgame%7Chttp//k", true,
     "http://h/?to=xlient://loadgame%7Chttp//k"},
    {"doubly encoded bar", launcher::lrLoadGameLink, "xlient://loadgame%257Chttp//h/g", false, ""},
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
    {"encoded probe means nothing to the token rule", launcher::lrProductToken,
     "xlient://loadgame%7Chttp//h/g", false, ""},
    {"token beside an encoded probe, nothing decoded", launcher::lrProductToken,
     "xlient://loadgame%7Chttp//h/qrvl", true, "xlient://loadgame%7Chttp//h/qrvl"},
    {"blank page, token rule", launcher::lrProductToken, "about:blank", false, ""},
    {"empty, token rule", launcher::lrProductToken, "", false, ""},
};

// Each row runs under both parsing modes, and the trace adds the mode to the row's name so a
// failure shows which mode broke it.
TEST(MatchLaunchUrl, Table) {
  for (const browser::UrlParsing parsing : {browser::upLenient, browser::upUrlStandard}) {
    for (const MatchCase& c : kMatchCases) {
      SCOPED_TRACE(testing::Message()
                   << c.name << (parsing == browser::upLenient ? ", lenient" : ", URL standard"));
      // The rule comes from the row, so this one call covers both the load-game link and the
      // product token rules.
      const launcher::LaunchMatch match = launcher::MatchLaunchUrl(c.rule, c.url, parsing);
      EXPECT_EQ(match.matched, c.matched);
      EXPECT_EQ(match.gameUrl, c.gameUrl);
    }
  }
}

struct EngineCase {
  const char* name;
  browser::UrlParsing parsing;
  std::string url;
  bool matched;
  std::string gameUrl;
};

// The percent-encoded bar, by the load-game rule: only from an engine that
// parses by the URL standard. There the game URL is what follows one
// character and the 19-byte encoded probe (from byte 21, wherever the probe
// stands, as the plain bar's is from byte 19), decoded once, with the colon
// after its scheme put back.
const EngineCase kEngineCases[] = {
    {"encoded bar", browser::upUrlStandard, "xlient://loadgame%7Chttp//h:1/g?s=1", true,
     "http://h:1/g?s=1"},
    {"lower-case hex", browser::upUrlStandard, "xlient://loadgame%7chttps//h/g", true,
     "https://h/g"},
    {"encoded colon", browser::upUrlStandard, "xlient://loadgame%7Chttp%3A//h/g", true,
     "http://h/g"},
    {"encoded colon, lower-case hex", browser::upUrlStandard, "xlient://loadgame%7Chttp%3a//h/g",
     true, "http://h/g"},
    {"half an escape", browser::upUrlStandard, "xlient://loadgame%7http//h/g", false, ""},
    {"upper-case letter in the probe", browser::upUrlStandard, "xlient://loadGame%7Chttp//h/g",
     false, ""},
    // Decoded once: an escape gives its byte, and the bytes it gives are not
    // read again; what is no escape stays.
    {"escapes decoded once", browser::upUrlStandard,
     "xlient://loadgame%7Chttp//h/g?a=%7C&b=%2541&c=%C4%e3", true,
     "http://h/g?a=|&b=%41&c=\xC4\xE3"},
    {"malformed escapes stay", browser::upUrlStandard,
     "xlient://loadgame%7Chttp//h/g?a=%zz&b=%4&c=%G1&d=%", true, "http://h/g?a=%zz&b=%4&c=%G1&d=%"},
    {"a percent before an escape", browser::upUrlStandard, "xlient://loadgame%7Chttp//h/g?a=%%41",
     true, "http://h/g?a=%A"},
    {"an escape cut short by the end", browser::upUrlStandard, "xlient://loadgame%7Chttp//h/g%4",
     true, "http://h/g%4"},
    // The colon goes back only after a scheme (a letter, then letters, digits,
    // '+', '-', '.') that "//" follows at once, looked for after the decoding.
    {"encoded slashes", browser::upUrlStandard, "xlient://loadgame%7Chttp%2F%2Fh/g", true,
     "http://h/g"},
    {"every scheme character", browser::upUrlStandard, "xlient://loadgame%7Cw3+x-y.z//h", true,
     "w3+x-y.z://h"},
    {"colon already there", browser::upUrlStandard, "xlient://loadgame%7Chttp://h/g", true,
     "http://h/g"},
    {"no scheme before the slashes", browser::upUrlStandard, "xlient://loadgame%7C//h/g", true,
     "//h/g"},
    {"scheme starting with a digit", browser::upUrlStandard, "xlient://loadgame%7C3d//h/g", true,
     "3d//h/g"},
    {"one slash", browser::upUrlStandard, "xlient://loadgame%7Chttp/h/g", true, "http/h/g"},
    {"relative game URL", browser::upUrlStandard, "xlient://loadgame%7Cgame.html?s=1", true,
     "game.html?s=1"},
    // Where the encoded probe stands plays no part in the cut.
    {"any first character", browser::upUrlStandard, "!lient://loadgame%7Chttp//h", true,
     "http://h"},
    {"encoded probe alone, 19 bytes", browser::upUrlStandard, "lient://loadgame%7C", true, ""},
    {"encoded prefix alone, 20 bytes", browser::upUrlStandard, "xlient://loadgame%7C", true, ""},
    {"21 bytes", browser::upUrlStandard, "xlient://loadgame%7Cg", true, "g"},
    {"encoded probe after a longer scheme", browser::upUrlStandard, "myclient://loadgame%7Chttp//h",
     true, "7Chttp//h"},
    {"encoded probe inside a query", browser::upUrlStandard,
     "http://x.example/?go=xlient://loadgame%7Chttp//h", true, "=xlient://loadgame|http//h"},
    {"cut counts bytes", browser::upUrlStandard, "\xC4\xE3lient://loadgame%7Chttp//h", true,
     "Chttp://h"},
    // The WebBrowser control delivers the plain bar, so the encoded one is no
    // launch link there.
    {"encoded bar, lenient", browser::upLenient, "xlient://loadgame%7Chttp//h/g", false, ""},
    {"lower-case hex, lenient", browser::upLenient, "xlient://loadgame%7chttps//h/g", false, ""},
    {"encoded colon, lenient", browser::upLenient, "xlient://loadgame%7Chttp%3A//h/g", false, ""},
    {"encoded prefix alone, lenient", browser::upLenient, "xlient://loadgame%7C", false, ""},
};

TEST(MatchLaunchUrl, EncodedBarByEngine) {
  for (const EngineCase& c : kEngineCases) {
    SCOPED_TRACE(c.name);
    // Each row fixes its own mode, so the same encoded URL can be expected to match under
    // upUrlStandard and fail under upLenient.
    const launcher::LaunchMatch match =
        launcher::MatchLaunchUrl(launcher::lrLoadGameLink, c.url, c.parsing);
    EXPECT_EQ(match.matched, c.matched);
    EXPECT_EQ(match.gameUrl, c.gameUrl);
  }
}

// Channel 1 is the only one mapped to the token rule; channels 0 and 2 through 11 all map to the
// load-game link rule.
TEST(RuleForChannel, RowOneUsesTheTokenEverythingElseTheLink) {
  EXPECT_EQ(launcher::RuleForChannel(1), launcher::lrProductToken);
  for (const int32_t channel : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
    EXPECT_EQ(launcher::RuleForChannel(channel), launcher::lrLoadGameLink) << channel;
  }
}

// Values outside 0 to 11, down to the int32 extremes, must fall back to the link rule like any
// ordinary channel.
TEST(RuleForChannel, NoRowMeansTheLinkRule) {
  for (const int32_t channel : {-1, 12, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(launcher::RuleForChannel(channel), launcher::lrLoadGameLink) << channel;
  }
}

// Copies whatever range LaunchSteps returns into a vector, so EXPECT_EQ can compare it with a
// braced list and print both sides on a mismatch.
std::vector<launcher::LaunchStep> Steps(launcher::LaunchEvent event, launcher::LaunchRule rule) {
  const auto steps = launcher::LaunchSteps(event, rule);
  return {steps.begin(), steps.end()};
}

// Pins each event and rule pair to its exact order. The link rule always begins with
// lsNavigateBlank and the token rule never does. Only leBeforeNavigate ends with lsNavigateGame.
// lsShowGame comes before lsHideLauncher only for the token rule on leBeforeNavigate; the other
// three pairs hide the launcher first.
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
