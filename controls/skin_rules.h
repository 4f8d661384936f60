#pragma once
// What the picture buttons draw for each pointer event, when a release
// clicks, and where a glyph sits: the decisions of both buttons, free of any
// window so that they can be checked as tables.

#include <cstdint>

#include "toolkit/vocabulary.h"

namespace controls {

// The pictures a button holds; spNone draws nothing.
enum TSkinPicture { spNone, spNormal, spOver, spDown };
enum TSkinEvent { sePaint, seEnter, seLeave, sePress, seRelease };
enum TSkinButton { sbLeft, sbRight, sbMiddle };

// ---- TGraphicControl1: three pictures, nothing remembered

struct TThreeStateAction {
  TSkinPicture draw = spNone;
  bool clickTest = false;
};

TThreeStateAction ThreeStateAction(TSkinEvent event, TSkinButton button);

// A picture whose change repaints the control: only the normal one, the one
// every repaint draws.
bool ThreeStateWriteRepaints(TSkinPicture written);

// After a release: the left button, a handler, and the point within the
// normal picture, both far edges included (a release one pixel past the last
// column or row still clicks).
bool ThreeStateReleaseClicks(TSkinButton button, bool hasHandler, int32_t x, int32_t y,
                             int32_t pictureWidth, int32_t pictureHeight);

// The glyph of W x H centred in a CW x CH client, with 5 pixels of room
// below it counted into the block height; halvings truncate toward zero.
tk::TRect ThreeStateGlyphLayout(int32_t glyphWidth, int32_t glyphHeight, int32_t clientWidth,
                                int32_t clientHeight);

// ---- XMultiImageBtn: the current picture is remembered

struct TMultiImageAction {
  TSkinPicture makeCurrent = spNone;  // spNone: the current one stays
  // The current picture is drawn: by drawBMP for enter and leave, by Paint
  // for press and release, and by the paint cycle for a repaint.
  bool draw = false;
  bool debugText = false;  // writes the entry text to the debugger output
};

TMultiImageAction MultiImageAction(TSkinEvent event);

// The text written to the debugger output on each pointer entry.
inline constexpr const char* kMultiImageEnterText = "dodoodododod";

tk::TRect MultiImageGlyphLayout();

}  // namespace controls
