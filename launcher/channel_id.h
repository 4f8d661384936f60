#pragma once
// The channel this program serves. Each program defines it once, in its own
// sources: the launcher window fixes it while being constructed, before its
// creation handler runs, and nothing changes it afterwards.

#include <cstdint>

extern int32_t ChannelId;

// The channel number this program was built for; the launcher window copies
// it into ChannelId. Defined in the program's own generated source.
extern const int32_t kBuildChannelId;
