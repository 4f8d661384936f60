#pragma once
// The picture of a layout's skin property: a BMP file stored as a resource,
// or the same picture stored compressed as a PNG file.

#include <memory>

#include "toolkit/bitmap.h"
#include "toolkit/layout_binder.h"

namespace controls {

std::unique_ptr<tk::TBitmap> LoadSkinBitmap(const tk::TComponent& control,
                                            const tk::LayoutValue& value,
                                            tk::LayoutContext& context);

}  // namespace controls
