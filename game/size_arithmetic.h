#pragma once
// Scaling of integer sizes and positions by 32-bit float factors: the product
// is formed in double precision and truncated toward zero, so the float
// factor's exact binary value decides the result (0.8f is 0.800000011920929).

#include <cstdint>
#include <limits>

namespace game {

// Truncation toward zero; values beyond the 32-bit range saturate instead of
// being undefined.
inline std::int32_t TruncateToInt32(double value) {
  if (value != value) return 0;
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(value);
}

inline std::int32_t ScaleTruncated(std::int64_t value, float factor) {
  return TruncateToInt32(static_cast<double>(value) * static_cast<double>(factor));
}

}  // namespace game
