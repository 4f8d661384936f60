// Any bytes as the narrow URL of a navigation, under both rules. The expected
// outcome is worked out here from the rules themselves: the token "qrvl"
// anywhere hands on the whole URL; the probe "lient://loadgame|" anywhere
// hands on the bytes from the 19th on (one character and the probe make an
// 18-byte prefix), nothing for a shorter URL.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "launcher/launch_rules.h"

namespace {

constexpr std::string_view kToken = "qrvl";
constexpr std::string_view kProbe = "lient://loadgame|";
constexpr size_t kPrefixBytes = 1 + kProbe.size();

bool Contains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (text.compare(at, part.size(), part) == 0) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);

  const launcher::LaunchMatch link = launcher::MatchLaunchUrl(launcher::lrLoadGameLink, url);
  FuzzCheck(link.matched == Contains(url, kProbe), "link matched when the probe occurs");
  if (!link.matched) {
    FuzzCheck(link.gameUrl.empty(), "no game URL without a link");
  } else if (size <= kPrefixBytes) {
    FuzzCheck(link.gameUrl.empty(), "no game URL from a URL no longer than the prefix");
  } else {
    FuzzCheck(link.gameUrl == url.substr(kPrefixBytes), "the game URL is the bytes from the 19th");
  }

  const launcher::LaunchMatch token = launcher::MatchLaunchUrl(launcher::lrProductToken, url);
  FuzzCheck(token.matched == Contains(url, kToken), "token matched when the token occurs");
  FuzzCheck(token.gameUrl == (token.matched ? url : std::string_view()),
            "the whole URL is the game URL, or nothing");
  return 0;
}
