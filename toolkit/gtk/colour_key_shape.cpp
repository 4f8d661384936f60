/*
 * Gives a window a shape from its pixels that are not of a key colour. ShapeByColourKey draws the
 * window into an RGB24 image surface of its allocated size and hands the surface to
 * ShapeByPicture. ShapeByPicture joins SolidRegion's rectangles into one cairo region and sets
 * that region as both the window's drawing shape and its input shape.
 */
#include "toolkit/gtk/colour_key_shape.h"

#include "toolkit/colour_key_region.h"
#include "toolkit/exception.h"
#include "toolkit/gtk/cairo_owners.h"

namespace tk::gtk {

void ShapeByColourKey(GtkWidget* window, uint32_t keyRgb) {
  const int width = gtk_widget_get_allocated_width(window);
  const int height = gtk_widget_get_allocated_height(window);
  // RGB24 keeps each pixel as 0x00RRGGBB in one 32-bit word, as the region
  // rule reads it.
  CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
    throw EOutOfResources(L"Cannot draw the window to find its shape");
  }
  {
    CairoContext context(cairo_create(surface.get()));
    // The inner scope destroys the context before ShapeByPicture reads the surface.
    gtk_widget_draw(window, context.get());
  }
  ShapeByPicture(window, surface.get(), keyRgb);
}

void ShapeByPicture(GtkWidget* window, cairo_surface_t* surface, uint32_t keyRgb) {
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const ConstRgb32Rows rows{
      reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface)), width, height,
      cairo_image_surface_get_stride(surface) / 4};

  CairoRegion region(cairo_region_create());
  for (const TRect& solid : SolidRegion(rows, keyRgb)) {
    const cairo_rectangle_int_t rect{solid.left, solid.top, solid.right - solid.left,
                                     solid.bottom - solid.top};
    // Any failed union throws at once, and the owner frees the partly built region.
    if (cairo_region_union_rectangle(region.get(), &rect) != CAIRO_STATUS_SUCCESS) {
      throw EOutOfResources(L"Cannot build the window's shape");
    }
  }
  gtk_widget_shape_combine_region(window, region.get());
  gtk_widget_input_shape_combine_region(window, region.get());
}

}  // namespace tk::gtk
