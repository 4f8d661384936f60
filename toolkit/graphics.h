#pragma once
// Colours, fonts and the canvas: a device context with a pen, a brush and a
// font chosen for it, released by its owner.

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/event.h"
#include "toolkit/native_handles.h"
#include "toolkit/object.h"
#if defined(_WIN32)
#include "toolkit/handle_owner.h"
#endif
#include "toolkit/vocabulary.h"

namespace tk {

class TBitmap;
class TWinControl;

// 0x00BBGGRR, or a system colour: 0x80000000 | COLOR_* index.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clCream = 0xF0FBFF;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor SystemColor(int index) {
  return static_cast<TColor>(0x80000000U | static_cast<uint32_t>(index));
}
// The system colour indices are Win32's (COLOR_*) on every platform.
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);

TColorRef ColorToRGB(TColor color);
// clAqua, clBtnFace, ... as written in layouts; nothing for an unknown name.
std::optional<TColor> ColorFromIdent(const std::wstring& name);

class TFont : public TObject {
 public:
  std::wstring Name = L"Tahoma";
  int Height = -11;  // negative: character height in pixels
  TColor Color = clWindowText;
  bool Bold = false;

#if defined(_WIN32)
  // A font object for the current settings, made on first use.
  HFONT Handle();
  void Changed() {
    handle_.Reset();
  }

 private:
  GdiObject<HFONT> handle_;
#else
  void Changed() {}
#endif
};

// Drawing on a device context that the canvas may or may not own.
class TCanvas : public TObject {
 public:
  TCanvas() = default;
  explicit TCanvas(NativeSurface dc) : dc_(dc) {}
  ~TCanvas() override;

  NativeSurface Handle() const { return dc_; }
  void SetHandle(NativeSurface dc) { dc_ = dc; }

  // The brush: a solid colour, or (on Windows) a pattern made from a bitmap,
  // which the canvas keeps a pattern brush of until the brush changes again.
  // The bitmap must outlive its use as the brush.
  void SetBrushColor(TColor color);
#if defined(_WIN32)
  void SetBrushBitmap(const TBitmap& bitmap);
  HBRUSH BrushHandle();
  void FillRect(const RECT& rect);
#endif

  void FillRect(const TRect& rect);
  // Fills with the bitmap as the brush, repeated from the surface's origin;
  // the brush stays that pattern afterwards.
  void FillRect(const TRect& rect, const TBitmap& pattern);
  void TextOut(int x, int y, const std::wstring& text);
  // Width (x) and height (y) of the text in the canvas's font.
  TPoint TextExtent(const std::wstring& text);
  void SetFont(TFont& font);
  void SetTransparentText(bool transparent) {
    transparentText_ = transparent;
  }

 private:
  NativeSurface dc_ = nullptr;
  TColor brushColor_ = clWhite;
  bool transparentText_ = false;
#if defined(_WIN32)
  GdiObject<HBRUSH> brush_;
  const TBitmap* patternSource_ = nullptr;
#else
  TFont* font_ = nullptr;
#endif
};

// Fills rectangle after rectangle with a picture as the canvas's brush,
// repeated from the surface's origin: what FillRect(rect, pattern) draws for
// each, with the brush made and taken up by the surface once for them all.
// The canvas's brush stays that picture while the fill lasts.
class TPatternFill {
 public:
  TPatternFill(TCanvas& canvas, const TBitmap& pattern);
#if defined(_WIN32)
  ~TPatternFill();
#else
  ~TPatternFill() = default;
#endif
  TPatternFill(const TPatternFill&) = delete;
  TPatternFill& operator=(const TPatternFill&) = delete;

  void FillRect(const TRect& rect);

 private:
  TCanvas& canvas_;
#if defined(_WIN32)
  HGDIOBJ previousBrush_ = nullptr;
#else
  const TBitmap& pattern_;
#endif
};

// Owns the device context of a window's client area for its lifetime: a
// canvas bound to a control outside the paint cycle.
class TWindowCanvas : public TCanvas {
 public:
#if defined(_WIN32)
  explicit TWindowCanvas(HWND window);
#endif
  // The client area of the control's window, which is made if need be.
  explicit TWindowCanvas(TWinControl& control);
  ~TWindowCanvas() override;
  TWindowCanvas(const TWindowCanvas&) = delete;
  TWindowCanvas& operator=(const TWindowCanvas&) = delete;

 private:
#if defined(_WIN32)
  HWND window_;
#else
  bool ownsContext_ = false;
#endif
};

}  // namespace tk
