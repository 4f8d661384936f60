/*
 * Turns colours into native values and keeps the GDI objects a canvas draws with. Fonts and
 * brushes are made on first use and cached until their settings change. A pattern fill selects its
 * brush once for many rectangles, and a window canvas holds a device context from GetDC until it
 * is destroyed.
 */
#include "toolkit/graphics.h"

#include "toolkit/bitmap.h"
#include "toolkit/exception.h"
#include "toolkit/fault_points.h"
#include "toolkit/win_control.h"

namespace tk {

COLORREF ColorToRGB(TColor color) {
  auto bits = static_cast<uint32_t>(color);
  // With the high bit set, the low byte is a system colour index, so clBtnFace (0x8000000F) reads
  // GetSysColor(15); otherwise the low 24 bits are already the 0x00BBGGRR value.
  if ((bits & 0x80000000U) != 0) return GetSysColor(static_cast<int>(bits & 0xFF));
  return static_cast<COLORREF>(bits & 0x00FFFFFFU);
}

HFONT TFont::Handle() {
  if (!handle_) {
    LOGFONTW lf{};
    lf.lfHeight = Height;
    lf.lfWeight = Bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    // lstrcpynW copies at most LF_FACESIZE characters including the terminator, so a longer name
    // is cut short.
    lstrcpynW(lf.lfFaceName, Name.c_str(), LF_FACESIZE);
    handle_.Reset(CreateFontIndirectW(&lf));
    if (!handle_) throw EOutOfResources(L"Cannot create font " + Name);
  }
  return handle_.Get();
}

TCanvas::~TCanvas() = default;

void TCanvas::SetBrushColor(TColor color) {
  brushColor_ = color;
  // Clearing the pattern and the cached brush makes the next BrushHandle build a solid brush of
  // the new colour.
  patternSource_ = nullptr;
  brush_.Reset();
}

void TCanvas::SetBrushBitmap(const TBitmap& bitmap) {
  patternSource_ = &bitmap;
  brush_.Reset();
}

HBRUSH TCanvas::BrushHandle() {
  // With the fault point set no brush is made, so the check below throws as a failed creation
  // would.
  if (!brush_ && !FaultInjected(FaultPoint::fpGdiObject)) {
    if (patternSource_ != nullptr) {
      brush_ = patternSource_->MakePatternBrush();
    } else {
      brush_.Reset(CreateSolidBrush(ColorToRGB(brushColor_)));
    }
  }
  if (!brush_) throw EOutOfResources(L"Cannot create brush");
  return brush_.Get();
}

void TCanvas::FillRect(const RECT& rect) {
  ::FillRect(dc_, &rect, BrushHandle());
}

void TCanvas::FillRect(const TRect& rect) {
  FillRect(RECT{rect.left, rect.top, rect.right, rect.bottom});
}

void TCanvas::FillRect(const TRect& rect, const TBitmap& pattern) {
  SetBrushBitmap(pattern);
  FillRect(rect);
}

TPatternFill::TPatternFill(TCanvas& canvas, const TBitmap& pattern) : canvas_(canvas) {
  canvas.SetBrushBitmap(pattern);
  // Selected once: a pattern brush selected again is prepared for the
  // surface again, which would cost as much as the filling itself.
  previousBrush_ = SelectObject(canvas.Handle(), canvas.BrushHandle());
  // SelectObject gives null on failure; a constructor that throws skips the destructor, so nothing
  // is put back.
  if (previousBrush_ == nullptr) throw EOutOfResources(L"Cannot select the pattern brush");
}

TPatternFill::~TPatternFill() {
  SelectObject(canvas_.Handle(), previousBrush_);
}

void TPatternFill::FillRect(const TRect& rect) {
  PatBlt(canvas_.Handle(), rect.left, rect.top, rect.Width(), rect.Height(), PATCOPY);
}

void TCanvas::SetFont(TFont& font) {
  SelectObject(dc_, font.Handle());
  SetTextColor(dc_, ColorToRGB(font.Color));
}

void TCanvas::TextOut(int x, int y, const std::wstring& text) {
  SetBkMode(dc_, transparentText_ ? TRANSPARENT : OPAQUE);
  ::TextOutW(dc_, x, y, text.c_str(), static_cast<int>(text.size()));
}

TPoint TCanvas::TextExtent(const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
  return {size.cx, size.cy};
}

TWindowCanvas::TWindowCanvas(HWND window) : TCanvas(GetDC(window)), window_(window) {
  // The handle from GetDC is checked only after the base canvas holds it, and a null handle leaves
  // nothing to release.
  if (Handle() == nullptr) throw EOutOfResources(L"Cannot get a device context");
}

TWindowCanvas::TWindowCanvas(TWinControl& control) : TWindowCanvas(control.Handle()) {}

TWindowCanvas::~TWindowCanvas() {
  // The selected font and brush belong to their owners; put back the stock ones.
  SelectObject(Handle(), GetStockObject(SYSTEM_FONT));
  ReleaseDC(window_, Handle());
}

}  // namespace tk
