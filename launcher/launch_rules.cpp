#include "launcher/launch_rules.h"

#include <array>
#include <utility>

namespace launcher {

namespace {

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

bool ContainsEncodedProbe(std::string_view url) {
  for (std::string_view probe : EncodedPrefixProbes) {
    if (Contains(url, probe)) return true;
  }
  return false;
}

// The bytes from a 1-based position on; nothing when the URL ends before it.
std::string CutFrom(std::string_view url, std::size_t offset) {
  if (url.size() < offset) return {};
  return std::string(url.substr(offset - 1));
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// As the URL standard decodes: a `%` that two hex digits do not follow is
// text, so a malformed escape reaches the game window as the page wrote it.
std::string PercentDecodeOnce(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool escape = text[at] == '%' && at + 2 < text.size();
    const int high = escape ? HexDigitValue(text[at + 1]) : -1;
    const int low = high >= 0 ? HexDigitValue(text[at + 2]) : -1;
    if (low < 0) {
      decoded += text[at];
      continue;
    }
    decoded += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return decoded;
}

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsSchemeCharacter(char c) {
  return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The engine reads "loadgame%7Chttp:" as a host with an empty port and drops
// the port's colon, so "%7Chttp://host" arrives as "%7Chttp//host".
void RestoreSchemeColon(std::string& url) {
  if (url.empty() || !IsAsciiLetter(url.front())) return;
  std::size_t schemeEnd = 1;
  while (schemeEnd < url.size() && IsSchemeCharacter(url[schemeEnd])) ++schemeEnd;
  if (url.compare(schemeEnd, 2, "//") == 0) url.insert(schemeEnd, 1, ':');
}

}  // namespace

LaunchMatch MatchLaunchUrl(LaunchRule rule, std::string_view narrowUrl,
                           browser::UrlParsing parsing) {
  if (rule == lrProductToken) {
    if (!Contains(narrowUrl, LaunchToken)) return {false, {}};
    return {true, std::string(narrowUrl)};
  }
  if (Contains(narrowUrl, LaunchPrefixProbe)) return {true, CutFrom(narrowUrl, GameUrlOffset)};
  // The encoded link is the plain one with its bar written as three bytes, so
  // it is cut the same way: at a fixed position wherever the probe stands. A
  // link then gives the same game URL in every engine that can deliver it.
  if (parsing == browser::upLenient || !ContainsEncodedProbe(narrowUrl)) return {false, {}};
  std::string gameUrl = PercentDecodeOnce(CutFrom(narrowUrl, EncodedGameUrlOffset));
  RestoreSchemeColon(gameUrl);
  return {true, std::move(gameUrl)};
}

LaunchRule RuleForChannel(int32_t channel) {
  const ChannelRow* row = FindChannelRow(channel);
  return row != nullptr ? row->Rule : lrLoadGameLink;
}

namespace {

constexpr std::array kBeforeNavigateToken{lsStop, lsShowGame, lsHideLauncher, lsNavigateGame};
// The navigation to "about:blank" comes first: the intercepted navigation is
// ended by it and the stop, never by cancelling the event.
constexpr std::array kBeforeNavigateLink{lsNavigateBlank, lsStop, lsHideLauncher, lsShowGame,
                                         lsNavigateGame};
constexpr std::array kCompleteToken{lsStop, lsHideLauncher, lsShowGame};
constexpr std::array kCompleteLink{lsNavigateBlank, lsStop, lsHideLauncher, lsShowGame};

}  // namespace

std::span<const LaunchStep> LaunchSteps(LaunchEvent event, LaunchRule rule) {
  if (event == leBeforeNavigate) {
    if (rule == lrProductToken) return kBeforeNavigateToken;
    return kBeforeNavigateLink;
  }
  if (rule == lrProductToken) return kCompleteToken;
  return kCompleteLink;
}

}  // namespace launcher
