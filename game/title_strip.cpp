#include "game/title_strip.h"

namespace game {

bool TitlePaintDue(std::int32_t& lastPaintTick, std::uint32_t now) {
  // Signed comparison of `last >= now + 1000` skips every painting from about
  // 24.9 days of uptime until the wrap; the unsigned distance does not.
  constexpr std::uint32_t kMinLead = 1000;
  constexpr std::uint32_t kHalfRange = 0x80000000u;
  const std::uint32_t last = static_cast<std::uint32_t>(lastPaintTick);
  const std::uint32_t lead = last - now;
  if (last != 0 && lead >= kMinLead && lead < kHalfRange) return false;
  lastPaintTick = static_cast<std::int32_t>(now);
  return true;
}

}  // namespace game
