#include "cache/outcome.h"

namespace cache {

std::vector<std::wstring> RunCleaning(bool browserTicked, bool flashTicked,
                                      const std::function<PurgeResult()>& purge) {
  std::vector<std::wstring> lines;
  if (browserTicked) {
    // A run that stopped early left entries behind; claiming success for it
    // would mislead the user.
    lines.emplace_back(purge().Succeeded() ? kBrowserCleanedLine : kBrowserCleanFailedLine);
  }
  if (flashTicked) {
    lines.emplace_back(kFlashCleanedLine);
  }
  return lines;
}

}  // namespace cache
