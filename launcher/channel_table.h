#pragma once
// The channels the launcher can be built for: which login page it loads, how
// the page signals a launch and which pages the four shortcut buttons open.
// Row 0 is the test mode. The hosts come from the build's deployment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace launcher {

enum LaunchRule { lrProductToken, lrLoadGameLink };

// The order is the index into ChannelRow::LinkUrls.
enum LinkKind { lkSite, lkPay, lkService, lkForum };
inline constexpr std::size_t LinkKindCount = 4;

struct ChannelRow {
  std::wstring_view LoginUrl;
  LaunchRule Rule;
  bool TestControls;
  bool HideBrowserUntilLoaded;
  // An empty link means that its button does nothing.
  std::array<std::wstring_view, LinkKindCount> LinkUrls;
};

inline constexpr std::size_t ChannelCount = 12;
extern const std::array<ChannelRow, ChannelCount> ChannelTable;

// nullptr for a number outside 0..11: no other row stands in for it.
const ChannelRow* FindChannelRow(int32_t channel);

}  // namespace launcher
