/*
 * Holds the decision tables for both picture buttons as plain functions of the event and button,
 * with no window involved. They cover which picture to draw, whether a release clicks, and where
 * the glyph sits.
 */
#include "controls/skin_rules.h"

namespace controls {

TThreeStateAction ThreeStateAction(TSkinEvent event, TSkinButton button) {
  switch (event) {
    case sePaint:
      return {spNormal, false};
    case seEnter:
      return {spOver, false};
    case seLeave:
      return {spNormal, false};
    case sePress:
      // Only the left button draws the pressed picture; spNone leaves right and middle presses
      // showing whatever was drawn before.
      return {button == sbLeft ? spDown : spNone, false};
    case seRelease:
      // Every release draws the over picture and asks for the click test, whatever the button;
      // ThreeStateReleaseClicks then rejects any button but the left one.
      return {spOver, true};
  }
  return {};
}

bool ThreeStateWriteRepaints(TSkinPicture written) {
  return written == spNormal;
}

bool ThreeStateReleaseClicks(TSkinButton button, bool hasHandler, int32_t x, int32_t y,
                             int32_t pictureWidth, int32_t pictureHeight) {
  if (button != sbLeft) return false;
  if (!hasHandler) return false;
  if (x < 0) return false;
  // The comparisons are strict, so x equal to the width still passes: a 30-wide picture accepts x
  // from 0 to 30.
  if (x > pictureWidth) return false;
  if (y < 0) return false;
  if (y > pictureHeight) return false;
  return true;
}

tk::TRect ThreeStateGlyphLayout(int32_t glyphWidth, int32_t glyphHeight, int32_t clientWidth,
                                int32_t clientHeight) {
  // Example: a 30 x 30 glyph in a 50 x 50 client gives left 25 - 15 = 10 and block 35, so top 25 -
  // 17 = 8, yielding {10, 8, 40, 38}.
  const int32_t blockHeight = glyphHeight + 5;
  tk::TRect r;
  r.left = clientWidth / 2 - glyphWidth / 2;
  r.top = clientHeight / 2 - blockHeight / 2;
  r.right = r.left + glyphWidth;
  r.bottom = r.top + glyphHeight;
  return r;
}

TMultiImageAction MultiImageAction(TSkinEvent event) {
  switch (event) {
    case sePaint:
      // spNone keeps the current picture, so a repaint draws whichever picture was last made
      // current.
      return {spNone, true, false};
    case seEnter:
      return {spOver, true, true};
    case seLeave:
      return {spNormal, true, false};
    case sePress:
      return {spDown, true, false};
    case seRelease:
      return {spOver, true, false};
  }
  return {};
}

tk::TRect MultiImageGlyphLayout() {
  return {0, 0, 10, 10};
}

}  // namespace controls
