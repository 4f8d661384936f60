#pragma once
// Colours, fonts and the canvas: a device context with a pen, a brush and a
// font chosen for it, released by its owner.

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/event.h"
#include "toolkit/handle_owner.h"
#include "toolkit/object.h"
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
inline constexpr TColor clActiveCaption = SystemColor(COLOR_ACTIVECAPTION);
inline constexpr TColor clWindowText = SystemColor(COLOR_WINDOWTEXT);
inline constexpr TColor clBtnFace = SystemColor(COLOR_BTNFACE);
inline constexpr TColor clBtnText = SystemColor(COLOR_BTNTEXT);
inline constexpr TColor clInfoText = SystemColor(COLOR_INFOTEXT);
inline constexpr TColor clInfoBk = SystemColor(COLOR_INFOBK);
inline constexpr TColor clWindow = SystemColor(COLOR_WINDOW);

COLORREF ColorToRGB(TColor color);
// clAqua, clBtnFace, ... as written in layouts; nothing for an unknown name.
std::optional<TColor> ColorFromIdent(const std::wstring& name);

class TFont : public TObject {
 public:
  std::wstring Name = L"Tahoma";
  int Height = -11;  // negative: character height in pixels
  TColor Color = clWindowText;
  bool Bold = false;

  // A font object for the current settings, made on first use.
  HFONT Handle();
  void Changed() { handle_.Reset(); }

 private:
  GdiObject<HFONT> handle_;
};

// Drawing on a device context that the canvas may or may not own.
class TCanvas : public TObject {
 public:
  TCanvas() = default;
  explicit TCanvas(HDC dc) : dc_(dc) {}
  ~TCanvas() override;

  HDC Handle() const { return dc_; }
  void SetHandle(HDC dc) { dc_ = dc; }

  // The brush: a solid colour, or a pattern made from a bitmap (which the
  // canvas keeps a pattern brush of until the brush changes again).
  void SetBrushColor(TColor color);
  void SetBrushBitmap(HBITMAP bitmap);
  HBRUSH BrushHandle();

  void FillRect(const RECT& rect);
  void FillRect(const TRect& rect);
  // Fills with the bitmap as the brush, repeated from the surface's origin;
  // the brush stays that pattern afterwards.
  void FillRect(const TRect& rect, const TBitmap& pattern);
  void TextOut(int x, int y, const std::wstring& text);
  SIZE TextExtent(const std::wstring& text);
  void SetFont(TFont& font);
  void SetTransparentText(bool transparent) { transparentText_ = transparent; }

 private:
  HDC dc_ = nullptr;
  TColor brushColor_ = clWhite;
  GdiObject<HBRUSH> brush_;
  HBITMAP patternSource_ = nullptr;
  bool transparentText_ = false;
};

// Owns the device context of a window's client area for its lifetime: a
// canvas bound to a control outside the paint cycle.
class TWindowCanvas : public TCanvas {
 public:
  explicit TWindowCanvas(HWND window);
  // The client area of the control's window, which is made if need be.
  explicit TWindowCanvas(TWinControl& control);
  ~TWindowCanvas() override;
  TWindowCanvas(const TWindowCanvas&) = delete;
  TWindowCanvas& operator=(const TWindowCanvas&) = delete;

 private:
  HWND window_;
};

}  // namespace tk
