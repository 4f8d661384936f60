/*
 * Builds the window.open script for a URL, and looks up a channel's link of a given kind so that a
 * script can be built for it.
 */
#include "launcher/channel_links.h"

namespace launcher {

std::wstring LinkScript(std::wstring_view url) {
  constexpr std::wstring_view open = L"window.open('";
  constexpr std::wstring_view target = L"','_blank','";
  constexpr std::wstring_view close = L"');";
  std::wstring script;
  // The reserve is the script's exact final length, so the appends fit in one allocation.
  script.reserve(open.size() + url.size() + target.size() + LinkWindowFeatures.size() +
                 close.size());
  script.append(open).append(url).append(target).append(LinkWindowFeatures).append(close);
  return script;
}

std::optional<std::wstring> ChannelLinkScript(int32_t channel, LinkKind kind) {
  const ChannelRow* row = FindChannelRow(channel);
  if (row == nullptr) return std::nullopt;
  const std::wstring_view url = row->LinkUrls[static_cast<std::size_t>(kind)];
  if (url.empty()) return std::nullopt;
  return LinkScript(url);
}

}  // namespace launcher
