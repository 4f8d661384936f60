// Any bytes as the narrow URL of a navigation, under both rules and both ways
// an engine parses URLs. The expected outcome is worked out here from the
// rules themselves: the token "qrvl" anywhere hands on the whole URL; the
// probe "lient://loadgame|" anywhere hands on the bytes from the 19th on (one
// character and the probe make an 18-byte prefix), nothing for a shorter URL.
// An engine that parses by the URL standard also delivers the bar as "%7C" or
// "%7c": where the plain probe is missing, the encoded one anywhere hands on
// the bytes from the 21st on, each "%" with two hex digits read as the byte
// they spell, once, and a colon put back between a leading scheme and "//".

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
constexpr std::string_view kEncodedProbes[] = {"lient://loadgame%7C", "lient://loadgame%7c"};
constexpr size_t kEncodedPrefixBytes = 1 + kEncodedProbes[0].size();

bool Contains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (size_t at = 0; at + part.size() <= text.size(); ++at) {
    if (text.compare(at, part.size(), part) == 0) return true;
  }
  return false;
}

bool ContainsEncodedProbe(std::string_view text) {
  return Contains(text, kEncodedProbes[0]) || Contains(text, kEncodedProbes[1]);
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

// The value of a hex digit in either case, or none.
size_t HexValue(char c) {
  const char lower = c >= 'A' && c <= 'F' ? static_cast<char>(c - 'A' + 'a') : c;
  return kHexDigits.find(lower);
}

std::string DecodedOnce(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '%' && text.size() - at >= 3 &&
        HexValue(text[at + 1]) != std::string_view::npos &&
        HexValue(text[at + 2]) != std::string_view::npos) {
      out += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      at += 3;
    } else {
      out += text[at];
      at += 1;
    }
  }
  return out;
}

std::string WithSchemeColon(std::string url) {
  constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr std::string_view kSchemeCharacters =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.";
  if (url.empty() || kLetters.find(url[0]) == std::string_view::npos) return url;
  const size_t end = url.find_first_not_of(kSchemeCharacters);
  if (end != std::string::npos && url.substr(end, 2) == "//") url.insert(end, ":");
  return url;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view url(reinterpret_cast<const char*>(data), size);

  const launcher::LaunchMatch link =
      launcher::MatchLaunchUrl(launcher::lrLoadGameLink, url, browser::upLenient);
  FuzzCheck(link.matched == Contains(url, kProbe), "link matched when the probe occurs");
  if (!link.matched) {
    FuzzCheck(link.gameUrl.empty(), "no game URL without a link");
  } else if (size <= kPrefixBytes) {
    FuzzCheck(link.gameUrl.empty(), "no game URL from a URL no longer than the prefix");
  } else {
    FuzzCheck(link.gameUrl == url.substr(kPrefixBytes), "the game URL is the bytes from the 19th");
  }

  const launcher::LaunchMatch standard =
      launcher::MatchLaunchUrl(launcher::lrLoadGameLink, url, browser::upUrlStandard);
  if (Contains(url, kProbe)) {
    FuzzCheck(standard.matched && standard.gameUrl == link.gameUrl,
              "the plain bar is read alike by every engine");
  } else if (!ContainsEncodedProbe(url)) {
    FuzzCheck(!standard.matched && standard.gameUrl.empty(), "no link without either probe");
  } else if (size <= kEncodedPrefixBytes) {
    FuzzCheck(standard.matched && standard.gameUrl.empty(),
              "no game URL from a URL no longer than the encoded prefix");
  } else {
    FuzzCheck(standard.matched &&
                  standard.gameUrl == WithSchemeColon(DecodedOnce(url.substr(kEncodedPrefixBytes))),
              "the encoded link's game URL is the bytes from the 21st, decoded once, mended");
  }

  for (const browser::UrlParsing parsing : {browser::upLenient, browser::upUrlStandard}) {
    const launcher::LaunchMatch token =
        launcher::MatchLaunchUrl(launcher::lrProductToken, url, parsing);
    FuzzCheck(token.matched == Contains(url, kToken), "token matched when the token occurs");
    FuzzCheck(token.gameUrl == (token.matched ? url : std::string_view()),
              "the whole URL is the game URL, or nothing");
  }
  return 0;
}
