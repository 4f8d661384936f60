// Bitmaps: loading from resources and BMP bytes, copies, transparent colour
// and drawing, checked on the pixels of memory bitmaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/exception.h"
#include "toolkit/forms.h"
#include "toolkit/tests/graphics_test_support.h"

namespace tk {
namespace {

using test_support::MakeBmp24;
using test_support::MakeBmp8;
using test_support::MakePng;
using test_support::MakeSolidBmp24;
using test_support::Rgba;

// The colours of the test executable's "Bitmap_1" (see graphics_test_bitmaps.py).
COLORREF TileColour(int x, int y) {
  // Each channel grows along one axis, so neighbouring pixels differ: TileColour(1, 2) = RGB(40+5,
  // 120+3, 100+10+2) = RGB(45, 123, 112), and the largest tile values (x 5, y 3) stay under 256.
  return RGB(40 * x + 5, 60 * y + 3, 100 + 10 * x + y);
}
// The tests expect Bitmap_1 to be exactly this size; ExpectPixels fails first on size, before any
// pixel.
constexpr int kTileWidth = 6;
constexpr int kTileHeight = 4;

// Four colours, so that PaletteIndex can use all of them.
const std::vector<COLORREF> kPalette = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255),
                                        RGB(17, 34, 51)};
uint8_t PaletteIndex(int x, int y) {
  // Each row starts two entries further on, so rows differ: (3, 1) gives (3 + 2) % 4 = 1, the
  // green entry.
  return static_cast<uint8_t>((x + 2 * y) % 4);
}

// Width and height are asserted first, so the pixel loop never reads outside the bitmap; ASSERT
// stops at the first wrong pixel and names its position.
void ExpectPixels(const TBitmap& bitmap, int width, int height,
                  const std::function<COLORREF(int, int)>& expected) {
  ASSERT_EQ(bitmap.Width(), width);
  ASSERT_EQ(bitmap.Height(), height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(bitmap.Pixel(x, y), expected(x, y)) << "at " << x << ", " << y;
    }
  }
}

// Records how often OnChange fired and who fired it; Handler binds to this object's address, so
// the counter has to outlive every change it may be told of.
struct ChangeCounter {
  int count = 0;
  TObject* sender = nullptr;
  void Changed(TObject* s) {
    ++count;
    sender = s;
  }
  TNotifyEvent Handler() { return TNotifyEvent::Bind<&ChangeCounter::Changed>(this); }
};

// Catches only tk's Exception, so other exception types still fail the test; when nothing is
// thrown, the marker text contains neither a resource name nor the "Bitmap " prefix, so the
// callers' checks fail.
std::wstring MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  return L"(nothing raised)";
}

TEST(TBitmap, StartsEmpty) {
  TBitmap bitmap;
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Handle(), nullptr);
}

TEST(TBitmap, LoadsABitmapResourceByNameAndAnnouncesIt) {
  TBitmap bitmap;
  ChangeCounter changes;
  bitmap.OnChange = changes.Handler();
  bitmap.LoadFromResourceName(L"Bitmap_1");
  ExpectPixels(bitmap, kTileWidth, kTileHeight, TileColour);
  // A load from a resource raises exactly one change, and the sender is the bitmap itself.
  EXPECT_EQ(changes.count, 1);
  EXPECT_EQ(changes.sender, &bitmap);
  EXPECT_NE(bitmap.Handle(), nullptr);
}

TEST(TBitmap, PalettizedResourceBecomesTrueColour) {
  TBitmap bitmap;
  bitmap.LoadFromResourceName(L"PALETTE_BMP");
  ExpectPixels(bitmap, 4, 2, [](int x, int y) { return kPalette[PaletteIndex(x, y)]; });
  BITMAP info{};
  // GetObjectW returns zero on failure; 24 bits per pixel shows the palette was resolved into
  // colours when loaded.
  ASSERT_NE(GetObjectW(bitmap.Handle(), sizeof(info), &info), 0);
  EXPECT_EQ(info.bmBitsPixel, 24);
}

TEST(TBitmap, MissingResourceRaisesItsNameAndKeepsThePicture) {
  TBitmap bitmap;
  bitmap.LoadFromResourceName(L"Bitmap_1");
  ChangeCounter changes;
  // The handler is attached after the good load, so only changes from the failing load are
  // counted.
  bitmap.OnChange = changes.Handler();
  std::wstring message = MessageOf([&] { bitmap.LoadFromResourceName(L"NO_SUCH_BITMAP"); });
  EXPECT_NE(message.find(L"NO_SUCH_BITMAP"), std::wstring::npos)
      << std::string(message.begin(), message.end());
  // The earlier picture's width is still there, so the failed load replaced nothing.
  EXPECT_EQ(bitmap.Width(), kTileWidth);
  EXPECT_EQ(changes.count, 0);
}

TEST(TBitmap, ReadsBmpFilesOfEveryLayoutInUse) {
  // Example: (4, 2) gives RGB(120, 100, 247); x*30 stays at or below 120 for width 5, and 255 -
  // x*y stays positive.
  auto pattern = [](int x, int y) { return RGB(x * 30, y * 50, 255 - x * y); };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int width, height;
    std::function<COLORREF(int, int)> expected;
  };
  const std::vector<Case> cases = {
      {"24-bit bottom-up", MakeBmp24(5, 3, pattern), 5, 3, pattern},
      {"24-bit top-down", MakeBmp24(5, 3, pattern, true), 5, 3, pattern},
      {"24-bit, one pixel", MakeSolidBmp24(1, 1, RGB(1, 2, 3)), 1, 1,
       [](int, int) { return RGB(1, 2, 3); }},
      {"8-bit palette", MakeBmp8(7, 3, kPalette, PaletteIndex), 7, 3,
       [](int x, int y) { return kPalette[PaletteIndex(x, y)]; }},
  };
  for (const Case& c : cases) {
    // Tags each failure with the layout being read.
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    bitmap.LoadFromBmpBytes(c.bytes);
    ExpectPixels(bitmap, c.width, c.height, c.expected);
  }
}

TEST(TBitmap, RefusesDamagedBmpFilesWithAMessageAndKeepsThePicture) {
  const std::vector<uint8_t> good = MakeSolidBmp24(4, 2, RGB(9, 9, 9));
  // Copies the good file and writes value little-endian into bytes bytes from offset at; with(18,
  // 100000, 4) writes A0 86 01 00 over the width field.
  auto with = [&good](size_t at, uint32_t value, int bytes) {
    std::vector<uint8_t> b = good;
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  // The offsets are fields of the standard BMP headers: 10 pixel offset, 14 info header size, 18
  // width, 22 height, 26 planes, 28 bits per pixel, 30 compression.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"PNG signature",
       {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"file header only", std::vector<uint8_t>(good.begin(), good.begin() + 18)},
      {"pixels cut off", std::vector<uint8_t>(good.begin(), good.end() - 1)},
      {"zero width", with(18, 0, 4)},
      {"negative width", with(18, static_cast<uint32_t>(-4), 4)},
      {"zero height", with(22, 0, 4)},
      {"huge width", with(18, 100000, 4)},
      {"core header", with(14, 12, 4)},
      {"seven bits per pixel", with(28, 7, 2)},
      {"two planes", with(26, 2, 2)},
      {"unknown compression", with(30, 9, 4)},
      {"pixel offset past the end", with(10, 5000, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBitmap bitmap;
    // A good picture is loaded first, so each failing load has something to keep.
    bitmap.LoadFromBmpBytes(good);
    std::wstring message = MessageOf([&] { bitmap.LoadFromBmpBytes(c.bytes); });
    // rfind from position 0 only matches at the start, so this checks that the message begins with
    // "Bitmap ".
    EXPECT_EQ(message.rfind(L"Bitmap ", 0), 0U) << std::string(message.begin(), message.end());
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Pixel(0, 0), RGB(9, 9, 9));
  }
  std::vector<uint8_t> longTable = MakeBmp8(2, 2, kPalette, PaletteIndex);
  // Offset 46 is the count of colours used; 257 is more than eight bits can index.
  test_support::PutU32(longTable, 46, 257);
  TBitmap bitmap;
  EXPECT_THROW(bitmap.LoadFromBmpBytes(longTable), Exception);
}

TEST(TBitmap, TrueColourFileListingColoursIsRead) {
  std::vector<uint8_t> bytes = MakeSolidBmp24(2, 2, RGB(4, 5, 6));
  test_support::PutU32(bytes, 46, 1000000);  // a count of colours with no list behind it
  TBitmap bitmap;
  // For a 24-bit file the colour count has to be ignored, or the pixels would be looked for past
  // the end.
  bitmap.LoadFromBmpBytes(bytes);
  ExpectPixels(bitmap, 2, 2, [](int, int) { return RGB(4, 5, 6); });
}

TEST(TBitmap, ReadsABmpStoredAsRcdata) {
  ModuleResources resources;
  TBitmap bitmap;
  // The same tile bytes stored as raw data rather than as a bitmap resource go through the byte
  // reader.
  bitmap.LoadFromBmpBytes(resources.Load(L"SKIN_BMP"));
  ExpectPixels(bitmap, kTileWidth, kTileHeight, TileColour);
}

TEST(TBitmap, TransparentColourIsTheBottomLeftPixelUnlessSet) {
  TBitmap bitmap;
  // An empty bitmap reports no transparent colour.
  EXPECT_EQ(bitmap.TransparentColor(), clNone);
  bitmap.LoadFromResourceName(L"Bitmap_1");
  // y counts from the top, so the bottom-left pixel is (0, kTileHeight - 1); ColorToRGB turns the
  // TColor into the COLORREF TileColour returns.
  EXPECT_EQ(ColorToRGB(bitmap.TransparentColor()), TileColour(0, kTileHeight - 1));
  bitmap.SetTransparentColor(clRed);
  EXPECT_EQ(bitmap.TransparentColor(), clRed);
}

TEST(TBitmap, AssignMakesAnIndependentCopyAndAnnouncesItOnTheTarget) {
  TBitmap source;
  source.LoadFromResourceName(L"Bitmap_1");
  // Set before Assign, to show the transparent colour travels with the copy.
  source.SetTransparentColor(clWhite);
  ChangeCounter sourceChanges;
  // Attached before Assign, so any change raised on the source would be counted.
  source.OnChange = sourceChanges.Handler();

  TBitmap copy;
  ChangeCounter copyChanges;
  copy.OnChange = copyChanges.Handler();
  copy.Assign(source);
  EXPECT_EQ(copyChanges.count, 1);
  EXPECT_EQ(copyChanges.sender, &copy);
  EXPECT_EQ(sourceChanges.count, 0);
  // Separate handles: the copy owns its own pixels.
  EXPECT_NE(copy.Handle(), source.Handle());
  EXPECT_EQ(copy.TransparentColor(), clWhite);

  // Reloading the source afterwards must leave the copy's pixels and change count alone.
  source.LoadFromBmpBytes(MakeSolidBmp24(2, 2, RGB(1, 1, 1)));
  ExpectPixels(copy, kTileWidth, kTileHeight, TileColour);
  EXPECT_EQ(copyChanges.count, 1);  // the source's handler stayed with the source
}

TEST(TBitmap, AssigningAnEmptyBitmapEmptiesTheTarget) {
  TBitmap target;
  target.LoadFromResourceName(L"Bitmap_1");
  ChangeCounter changes;
  target.OnChange = changes.Handler();
  TBitmap empty;
  target.Assign(empty);
  EXPECT_TRUE(target.Empty());
  EXPECT_EQ(target.Handle(), nullptr);
  // Emptying the target counts as one change.
  EXPECT_EQ(changes.count, 1);
}

// A memory bitmap filled with one colour, for drawing on.
std::unique_ptr<TBitmap> Surface(int width, int height, TColor colour) {
  auto surface = std::make_unique<TBitmap>();
  // The canvas is made after SetSize, so the fill covers the new size; it is destroyed on return,
  // ending the drawing.
  surface->SetSize(width, height);
  TBitmapCanvas canvas(*surface);
  canvas.SetBrushColor(colour);
  canvas.FillRect(RECT{0, 0, width, height});
  return surface;
}

TEST(TBitmap, DrawPutsThePictureAtItsOwnSizeAtThePoint) {
  TBitmap tile;
  tile.LoadFromResourceName(L"Bitmap_1");
  auto surface = Surface(12, 9, clBlack);
  {
    // The canvas is scoped, so drawing ends before the pixels are read.
    TBitmapCanvas canvas(*surface);
    tile.Draw(canvas, 3, 2);
  }
  ExpectPixels(*surface, 12, 9, [](int x, int y) {
    // Placed at (3, 2), the tile covers x 3 to 8 and y 2 to 5; everything else keeps the black
    // fill.
    bool inside = x >= 3 && x < 3 + kTileWidth && y >= 2 && y < 2 + kTileHeight;
    return inside ? TileColour(x - 3, y - 2) : RGB(0, 0, 0);
  });
}

TEST(TBitmap, EmptyBitmapDrawsNothing) {
  TBitmap empty;
  auto surface = Surface(4, 4, clWhite);
  {
    TBitmapCanvas canvas(*surface);
    empty.Draw(canvas, 0, 0);
    // Both the point and the rectangle overloads have to leave the surface white.
    empty.Draw(canvas, TRect{0, 0, 4, 4});
  }
  ExpectPixels(*surface, 4, 4, [](int, int) { return RGB(255, 255, 255); });
}

TEST(TBitmap, StretchedDrawScalesIntoTheRectangle) {
  TBitmap tile;
  tile.LoadFromResourceName(L"Bitmap_1");
  auto surface = Surface(2 * kTileWidth, 2 * kTileHeight, clBlack);
  {
    TBitmapCanvas canvas(*surface);
    tile.Draw(canvas, TRect{0, 0, 2 * kTileWidth, 2 * kTileHeight});
  }
  ExpectPixels(*surface, 2 * kTileWidth, 2 * kTileHeight,
               [](int x, int y) { return TileColour(x / 2, y / 2); });
}

// A picture stretched onto a surface 600 pixels across, where a band holds a
// few dozen rows: 40 rows of distinct colours, each covering five of the 200.
class StretchedPng : public ::testing::Test {
 protected:
  // 40 rows stretched by 5 give the 200-row surface.
  static constexpr int kRows = 40;
  static constexpr int kScale = 5;
  static constexpr int kWidth = 600;

  // Red steps by 6 per row, so each of the 40 rows has its own colour: row 39 is RGB(234, 21,
  // 128).
  static TColorRef ColourOfRow(int row) { return RGB(row * 6, 255 - row * 6, 128); }

  void SetUp() override {
    // Three pixels wide and opaque, so the stretch goes from 3 to 600 across and from 40 to 200
    // down.
    picture_.LoadFromBytes(MakePng(3, kRows, [](int, int y) {
      const TColorRef c = ColourOfRow(y);
      return Rgba{GetRValue(c), GetGValue(c), GetBValue(c), 255};
    }));
  }

  TPngGraphic picture_;
};

TEST_F(StretchedPng, EveryRowLandsWhereTheStretchPutsIt) {
  auto surface = Surface(kWidth, kRows * kScale, clBlack);
  {
    TBitmapCanvas canvas(*surface);
    picture_.Draw(canvas, TRect{0, 0, kWidth, kRows * kScale});
  }
  for (int y = 0; y < kRows * kScale; ++y) {
    // The left edge, middle and right edge of each row must all carry the row's colour.
    for (const int x : {0, kWidth / 2, kWidth - 1}) {
      ASSERT_EQ(surface->Pixel(x, y), ColourOfRow(y / kScale)) << "x=" << x << " y=" << y;
    }
  }
}

TEST_F(StretchedPng, ARepaintOfSomeRowsDrawsThemAndLeavesTheRest) {
  auto surface = Surface(kWidth, kRows * kScale, clBlack);
  // The clip starts at 97 and ends before 131, so rows 19 and 26 of the picture are only partly
  // inside it.
  constexpr int kClipTop = 97;
  constexpr int kClipBottom = 131;
  {
    TBitmapCanvas canvas(*surface);
    // Limits drawing on the canvas's device context to the band; the stretch still has to place
    // each visible row as it would without the clip.
    IntersectClipRect(canvas.Handle(), 0, kClipTop, kWidth, kClipBottom);
    picture_.Draw(canvas, TRect{0, 0, kWidth, kRows * kScale});
  }
  for (int y = 0; y < kRows * kScale; ++y) {
    const bool shown = y >= kClipTop && y < kClipBottom;
    ASSERT_EQ(surface->Pixel(kWidth / 2, y), shown ? ColourOfRow(y / kScale) : RGB(0, 0, 0))
        << "y=" << y;
  }
}

TEST(TBitmap, TransparentDrawLeavesTheKeyColourOut) {
  auto picture = std::make_unique<TBitmap>();
  picture->LoadFromBmpBytes(
      MakeBmp24(3, 1, [](int x, int) { return x == 1 ? RGB(255, 0, 255) : RGB(10, 20, 30); }));
  picture->SetTransparentColor(static_cast<TColor>(RGB(255, 0, 255)));
  auto surface = Surface(3, 1, clWhite);
  {
    TBitmapCanvas canvas(*surface);
    picture->DrawTransparent(canvas, TRect{0, 0, 3, 1});
  }
  EXPECT_EQ(surface->Pixel(0, 0), RGB(10, 20, 30));
  // Where the key colour was, the white surface shows through.
  EXPECT_EQ(surface->Pixel(1, 0), RGB(255, 255, 255));
  EXPECT_EQ(surface->Pixel(2, 0), RGB(10, 20, 30));
}

// The title strip fills its tiles with a pattern brush of the bitmap: by the
// canvas's brush, or by a pattern fill, which puts the surface's own brush
// back when it ends.
TEST(TBitmap, PatternBrushRepeatsThePictureFromTheOrigin) {
  TBitmap tile;
  tile.LoadFromResourceName(L"Bitmap_1");
  // Runs once through the canvas's own brush and once through TPatternFill.
  for (const bool byPatternFill : {false, true}) {
    SCOPED_TRACE(byPatternFill);
    auto surface = Surface(20, 10, clBlack);
    {
      TBitmapCanvas canvas(*surface);
      // Saved so that both paths can be checked to leave the device context's selected brush as it
      // was.
      const HGDIOBJ surfaceBrush = GetCurrentObject(canvas.Handle(), OBJ_BRUSH);
      if (byPatternFill) {
        TPatternFill fill(canvas, tile);
        fill.FillRect(TRect{0, 0, 14, 10});
        // The second fill starts at x 14, not a multiple of the tile width; the pattern is aligned
        // to the origin, so x 14 shows tile column 14 % 6 = 2.
        fill.FillRect(TRect{14, 0, 20, 10});
      } else {
        canvas.SetBrushBitmap(tile);
        canvas.FillRect(RECT{0, 0, 14, 10});
        canvas.FillRect(RECT{14, 0, 20, 10});
      }
      // Checked after the TPatternFill has gone out of scope in its branch.
      EXPECT_EQ(GetCurrentObject(canvas.Handle(), OBJ_BRUSH), surfaceBrush);
    }
    ExpectPixels(*surface, 20, 10,
                 [](int x, int y) { return TileColour(x % kTileWidth, y % kTileHeight); });
  }
}

// Each fill shows the picture as it is then, whether its pixels were written
// or drawn on since the last.
TEST(TBitmap, PatternBrushFollowsThePicturesChanges) {
  TBitmap tile;
  tile.LoadFromBmpBytes(MakeSolidBmp24(2, 2, RGB(10, 20, 30)));
  auto surface = Surface(6, 2, clBlack);
  TBitmapCanvas canvas(*surface);
  canvas.FillRect(TRect{0, 0, 2, 2}, tile);
  tile.MutableRows().bits[0] = 200;  // the top-left pixel's blue
  // This fill covers x 2 to 3, so the changed pixel shows at (2, 0).
  canvas.FillRect(TRect{2, 0, 4, 2}, tile);
  {
    // Drawing on the tile through a canvas is a second kind of change that the next fill has to
    // pick up.
    TBitmapCanvas drawing(tile);
    drawing.SetBrushColor(static_cast<TColor>(RGB(1, 2, 3)));
    drawing.FillRect(TRect{0, 0, 2, 2});
  }
  canvas.FillRect(TRect{4, 0, 6, 2}, tile);
  ExpectPixels(*surface, 6, 2, [](int x, int y) {
    if (x >= 4) return RGB(1, 2, 3);
    if (x == 2 && y == 0) return RGB(10, 20, 200);
    return RGB(10, 20, 30);
  });
}

TEST(TBitmap, SetSizeMakesABlackPictureAndZeroEmptiesIt) {
  TBitmap bitmap;
  ChangeCounter changes;
  bitmap.OnChange = changes.Handler();
  bitmap.SetSize(3, 2);
  // A new size gives a black picture.
  ExpectPixels(bitmap, 3, 2, [](int, int) { return RGB(0, 0, 0); });
  bitmap.SetSize(0, 0);
  EXPECT_TRUE(bitmap.Empty());
  // One change for the size and one for emptying it.
  EXPECT_EQ(changes.count, 2);
  // A negative size is refused with an exception.
  EXPECT_THROW(bitmap.SetSize(-1, 5), Exception);
}

}  // namespace
}  // namespace tk
