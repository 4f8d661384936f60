/*
 * Turns a layout value naming a resource into a bitmap for a control's skin. The bytes are fetched
 * through the layout context and decoded as PNG when they carry the PNG signature, or as BMP
 * otherwise.
 */
#include "controls/skin_resource.h"

#include <span>

namespace controls {

std::unique_ptr<tk::TBitmap> LoadSkinBitmap(const tk::TComponent& control,
                                            const tk::LayoutValue& value,
                                            tk::LayoutContext& context) {
  const std::span<const uint8_t> bytes = context.Resource(value);
  auto bitmap = std::make_unique<tk::TBitmap>();
  try {
    if (tk::IsPngSignature(bytes)) {
      bitmap->LoadFromPngBytes(bytes);
    } else {
      bitmap->LoadFromBmpBytes(bytes);
    }
  } catch (const tk::Exception& error) {
    throw tk::Exception(L"Picture " + value.AsString() + L" of " + control.Name() + L": " +
                        error.Message());
  }
  return bitmap;
}

}  // namespace controls
