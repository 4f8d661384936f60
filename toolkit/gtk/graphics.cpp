// Colours, fonts and canvases on cairo and Pango.
#include "toolkit/graphics.h"

#include <gtk/gtk.h>

#include "toolkit/bitmap.h"
#include "toolkit/exception.h"
#include "toolkit/gtk/cairo_pixels.h"
#include "toolkit/gtk/pango_text.h"
#include "toolkit/gtk/widget_text.h"
#include "toolkit/win_control.h"

namespace tk {

namespace {

// The classic scheme's values of the system colours the layouts name; GTK's
// themes have no such table.
TColorRef SystemColorRgb(int index) {
  switch (index) {
    case 2:  // active caption
      return 0x00D1B499;
    case 5:  // window
      return 0x00FFFFFF;
    case 15:  // button face
      return 0x00F0F0F0;
    case 24:  // info background
      return 0x00E1FFFF;
    default:  // the text colours
      return 0x00000000;
  }
}

void SetSourceColor(cairo_t* cr, TColorRef rgb) {
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
}

// The font's description, at `pixels` when that is given.
PangoFontDescription* FontDescription(const TFont& font, int pixels) {
  PangoFontDescription* description = pango_font_description_new();
  // The captions are Chinese, and the layouts' faces (Tahoma) are Windows'
  // own: a CJK face comes first, whose Latin letters are as narrow as the
  // texts were fitted to.
  const std::string family = "Noto Sans CJK SC," + gtk::Utf8(font.Name) + ",sans-serif";
  pango_font_description_set_family(description, family.c_str());
  if (pixels <= 0) pixels = font.Height < 0 ? -font.Height : font.Height;
  pango_font_description_set_absolute_size(description, (pixels > 0 ? pixels : 11) * PANGO_SCALE);
  pango_font_description_set_weight(description,
                                    font.Bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  return description;
}

PangoLayout* TextLayout(cairo_t* cr, const TFont* font, const std::wstring& text, int pixels = 0) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  TFont standard;
  PangoFontDescription* description = FontDescription(font != nullptr ? *font : standard, pixels);
  pango_layout_set_font_description(layout, description);
  pango_font_description_free(description);
  const std::string utf8 = gtk::Utf8(text);
  pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
  return layout;
}

}  // namespace

namespace gtk {

void DrawWrappedText(cairo_t* cr, const TFont& font, const std::wstring& text, int width,
                     int height) {
  // The layouts' boxes were fitted to Windows' faces; where this platform's
  // face runs wider and the text would not fit its box, it is drawn a pixel
  // smaller at a time, down to three quarters of its size.
  const int pixels = font.Height < 0 ? -font.Height : font.Height;
  PangoLayout* layout = nullptr;
  for (int size = pixels;; --size) {
    if (layout != nullptr) g_object_unref(layout);
    layout = TextLayout(cr, &font, text, size);
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Lines as far apart as the system's dialogs set them, 1.2 times the
    // character height: a CJK face's own line height is near 1.5.
    PangoRectangle line{};
    pango_layout_line_get_pixel_extents(pango_layout_get_line_readonly(layout, 0), nullptr, &line);
    if (line.height > 0 && size > 0) {
      pango_layout_set_line_spacing(layout, static_cast<float>(1.2 * size / line.height));
    }
    int textWidth = 0;
    int textHeight = 0;
    pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
    if (textHeight <= height || size * 4 <= pixels * 3) break;
  }
  SetSourceColor(cr, ColorToRGB(font.Color));
  cairo_move_to(cr, 0, 0);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

}  // namespace gtk

TColorRef ColorToRGB(TColor color) {
  const auto bits = static_cast<uint32_t>(color);
  if ((bits & 0x80000000U) != 0) return SystemColorRgb(static_cast<int>(bits & 0xFF));
  return bits & 0x00FFFFFFU;
}

TCanvas::~TCanvas() = default;

void TCanvas::SetBrushColor(TColor color) {
  brushColor_ = color;
}

void TCanvas::FillRect(const TRect& rect) {
  if (dc_ == nullptr) return;
  SetSourceColor(dc_, ColorToRGB(brushColor_));
  cairo_rectangle(dc_, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dc_);
}

void TCanvas::FillRect(const TRect& rect, const TBitmap& pattern) {
  if (dc_ == nullptr || pattern.Empty()) return;
  gtk::CairoSurface tile = gtk::SurfaceOf(pattern);
  cairo_save(dc_);
  cairo_set_source_surface(dc_, tile.get(), 0, 0);
  cairo_pattern_set_extend(cairo_get_source(dc_), CAIRO_EXTEND_REPEAT);
  cairo_rectangle(dc_, rect.left, rect.top, rect.Width(), rect.Height());
  cairo_fill(dc_);
  cairo_restore(dc_);
}

TPatternFill::TPatternFill(TCanvas& canvas, const TBitmap& pattern)
    : canvas_(canvas), pattern_(pattern) {}

void TPatternFill::FillRect(const TRect& rect) {
  canvas_.FillRect(rect, pattern_);
}

void TCanvas::SetFont(TFont& font) {
  font_ = &font;
}

void TCanvas::TextOut(int x, int y, const std::wstring& text) {
  if (dc_ == nullptr) return;
  PangoLayout* layout = TextLayout(dc_, font_, text);
  if (!transparentText_) {
    int width = 0;
    int height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    SetSourceColor(dc_, 0x00FFFFFF);
    cairo_rectangle(dc_, x, y, width, height);
    cairo_fill(dc_);
  }
  SetSourceColor(dc_, ColorToRGB(font_ != nullptr ? font_->Color : clWindowText));
  cairo_move_to(dc_, x, y);
  pango_cairo_show_layout(dc_, layout);
  g_object_unref(layout);
}

TPoint TCanvas::TextExtent(const std::wstring& text) {
  // Text measures the same on any cairo context: one on a tiny surface of
  // its own serves outside a paint.
  cairo_surface_t* scratch = nullptr;
  cairo_t* cr = dc_;
  if (cr == nullptr) {
    scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cr = cairo_create(scratch);
  }
  PangoLayout* layout = TextLayout(cr, font_, text);
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  if (scratch != nullptr) {
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
  }
  return {width, height};
}

TWindowCanvas::TWindowCanvas(TWinControl& control) {
  if (control.ClientWidget() == nullptr) control.Handle();
  if (control.PaintContext() != nullptr) {
    SetHandle(control.PaintContext());
    return;
  }
  GtkWidget* client = control.ClientWidget();
  GdkWindow* surface = GTK_IS_LAYOUT(client) ? gtk_layout_get_bin_window(GTK_LAYOUT(client))
                                             : gtk_widget_get_window(client);
  if (surface == nullptr) return;  // not realized yet: nothing shows, nothing to draw on
  // Drawing outside the paint cycle straight onto the window, as the
  // picture buttons do on hover and press.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  cairo_t* cr = gdk_cairo_create(surface);
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
    cairo_destroy(cr);
    throw EOutOfResources(L"Cannot draw on window " + control.Name());
  }
  SetHandle(cr);
  ownsContext_ = true;
}

TWindowCanvas::~TWindowCanvas() {
  if (ownsContext_ && Handle() != nullptr) {
    cairo_surface_flush(cairo_get_target(Handle()));
    cairo_destroy(Handle());
  }
}

}  // namespace tk
