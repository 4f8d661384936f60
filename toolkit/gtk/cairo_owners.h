#pragma once
// Owners of the cairo objects the GTK widgetset makes: each is given back to
// cairo by its own destroy call.

#include <cairo.h>

#include <memory>

namespace tk::gtk {

template <typename T, void (*Destroy)(T*)>
struct CairoDestroyer {
  void operator()(T* object) const { Destroy(object); }
};

using CairoSurface =
    std::unique_ptr<cairo_surface_t, CairoDestroyer<cairo_surface_t, &cairo_surface_destroy>>;
using CairoContext = std::unique_ptr<cairo_t, CairoDestroyer<cairo_t, &cairo_destroy>>;
using CairoRegion =
    std::unique_ptr<cairo_region_t, CairoDestroyer<cairo_region_t, &cairo_region_destroy>>;

}  // namespace tk::gtk
