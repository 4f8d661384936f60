#include "game/title_strip.h"

namespace game {

bool TitlePaintDue(std::int32_t& lastPaintTick, std::uint32_t now) {
  // A signed comparison of `last >= now + 1000` skips every painting once the
  // stored tick is 2^31 ms old; the unsigned distance does not.
  constexpr std::uint32_t kMinLead = 1000;
  constexpr std::uint32_t kLongestLead = 60000;
  const std::uint32_t last = static_cast<std::uint32_t>(lastPaintTick);
  const std::uint32_t lead = last - now;
  if (last != 0 && lead >= kMinLead && lead < kLongestLead) return false;
  lastPaintTick = static_cast<std::int32_t>(now);
  return true;
}

}  // namespace game
