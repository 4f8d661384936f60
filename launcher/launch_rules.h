#pragma once
// How the launcher recognises the navigation that starts the game, and what
// it does on a match. The tests work on the URL as narrow text in the
// system's ANSI code page; positions and lengths count its bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "browser/url_parsing.h"
#include "launcher/channel_table.h"

namespace launcher {

inline constexpr std::string_view LaunchToken = "qrvl";
// A launch link is one character followed by this probe; the character in
// front does not take part in the match.
inline constexpr std::string_view LaunchPrefixProbe = "lient://loadgame|";
// 1-based: the first byte after the 18-byte prefix.
inline constexpr std::size_t GameUrlOffset = 19;
// The same probe with its bar percent-encoded, either case of the hex digits:
// the only way a script can write a launch link for an engine that parses
// URLs by the URL standard.
inline constexpr std::string_view EncodedPrefixProbes[] = {"lient://loadgame%7C",
                                                           "lient://loadgame%7c"};
// 1-based: the first byte after one character and the encoded probe.
inline constexpr std::size_t EncodedGameUrlOffset = 21;

struct LaunchMatch {
  bool matched;
  std::string gameUrl;  // empty when not matched
};

// Case-sensitive, byte by byte; where the text occurs plays no part. With
// lrLoadGameLink the game URL always starts at GameUrlOffset of the whole
// URL, wherever the probe was found, and is empty for a shorter URL.
// With upUrlStandard, lrLoadGameLink also takes a URL that holds an encoded
// probe and not the plain one: its game URL starts at EncodedGameUrlOffset,
// is percent-decoded once (a `%` without two hex digits after it stays as it
// is), and gets back the colon that the engine dropped after its scheme
// ("http//" becomes "http://"). The token rule reads every URL alike.
LaunchMatch MatchLaunchUrl(LaunchRule rule, std::string_view narrowUrl,
                           browser::UrlParsing parsing);

// The rule of the channel's row; lrLoadGameLink when the channel has no row.
LaunchRule RuleForChannel(int32_t channel);

enum LaunchEvent { leBeforeNavigate, leNavigateComplete };

enum LaunchStep {
  lsNavigateBlank,  // navigate the launcher's browser to "about:blank"
  lsStop,           // stop the launcher's browser
  lsShowGame,       // show the game window
  lsHideLauncher,   // hide the launcher window
  lsNavigateGame    // hand the game URL and the other arguments to NavigateGame
};

// What the handler of the event does on a match, in order. Only the
// before-navigate handler ever hands the game URL on.
std::span<const LaunchStep> LaunchSteps(LaunchEvent event, LaunchRule rule);

}  // namespace launcher
