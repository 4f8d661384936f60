#pragma once
// The program's resources where the executable format has no resource
// section: a table the build generates and links in, by name and kind.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace tk {

enum class ResourceKind { kData, kBitmap, kIcon };

struct EmbeddedResource {
  const wchar_t* name;
  ResourceKind kind;
  const std::uint8_t* data;
  std::size_t size;
};

// Defined by the generated table of the program (or of a test).
std::span<const EmbeddedResource> EmbeddedResources();

// The resource of that name and kind; names compare without regard to case,
// as Windows' do. Null when there is none.
const EmbeddedResource* FindEmbeddedResource(std::wstring_view name, ResourceKind kind);

}  // namespace tk
