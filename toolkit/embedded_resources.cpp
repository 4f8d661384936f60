/*
 * Scans the linked table in order and returns the first entry of the requested kind whose name
 * matches, letters compared after towupper.
 */
#include "toolkit/embedded_resources.h"

#include <algorithm>
#include <cwctype>

namespace tk {

const EmbeddedResource* FindEmbeddedResource(std::wstring_view name, ResourceKind kind) {
  const auto sameName = [name](const wchar_t* other) {
    const std::wstring_view candidate(other);
    // The length test comes first, so std::equal never reads past the end of name.
    return candidate.size() == name.size() &&
           std::equal(candidate.begin(), candidate.end(), name.begin(), [](wchar_t a, wchar_t b) {
             return std::towupper(static_cast<wint_t>(a)) == std::towupper(static_cast<wint_t>(b));
           });
  };
  for (const EmbeddedResource& resource : EmbeddedResources()) {
    if (resource.kind == kind && sameName(resource.name)) return &resource;
  }
  return nullptr;
}

}  // namespace tk
