#pragma once
// The shortcut buttons open their pages by a script run in the launcher's
// page, which asks the page for a new window without toolbar, menu bar or
// title bar.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "launcher/channel_table.h"

namespace launcher {

inline constexpr std::wstring_view LinkWindowFeatures =
    L"channelmode=1,resizable=yes,toolbar=no,menubar=no,titlebar=no,scrollbars=yes";

// The URL goes in unescaped: the deployment check keeps apostrophes and
// backslashes out of every host, and the table's paths hold none.
std::wstring LinkScript(std::wstring_view url);

// Nothing when the channel has no row or the row's link of that kind is empty.
std::optional<std::wstring> ChannelLinkScript(int32_t channel, LinkKind kind);

}  // namespace launcher
