#include "launcher/launch_rules.h"

#include <array>

namespace launcher {

LaunchMatch MatchLaunchUrl(LaunchRule rule, std::string_view narrowUrl) {
  if (rule == lrProductToken) {
    if (narrowUrl.find(LaunchToken) == std::string_view::npos) return {false, {}};
    return {true, std::string(narrowUrl)};
  }
  if (narrowUrl.find(LaunchPrefixProbe) == std::string_view::npos) return {false, {}};
  if (narrowUrl.size() < GameUrlOffset) return {true, {}};
  return {true, std::string(narrowUrl.substr(GameUrlOffset - 1))};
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
