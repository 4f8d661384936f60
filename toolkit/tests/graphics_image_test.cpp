// The image control on a real form: pictures as they reach the screen, PNG
// alpha over the parent's colour, layouts naming pictures, and clicks.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/image.h"
#include "toolkit/standard_classes.h"
#include "toolkit/std_controls.h"
#include "toolkit/tests/graphics_test_support.h"

namespace tk {
namespace {

using test_support::MakePng;
using test_support::MakeSolidBmp24;
using test_support::MemoryResources;
using test_support::PointParam;
using test_support::Rgba;
using test_support::ScreenPixel;

// The colour of the fixture's form, which shows wherever the image draws nothing.
constexpr COLORREF kParent = static_cast<COLORREF>(test_support::ScreenFormTest::kColor);

// What source-over blending of a straight-alpha pixel onto kParent gives.
COLORREF Blended(Rgba p) {
  // Rounded integer blend: with below 0 and alpha 128, a 255 source gives (32640 + 127) / 255 =
  // 128.
  auto mix = [&p](int source, int below) {
    return (source * p.a + below * (255 - p.a) + 127) / 255;
  };
  return RGB(mix(p.r, GetRValue(kParent)), mix(p.g, GetGValue(kParent)),
             mix(p.b, GetBValue(kParent)));
}

::testing::AssertionResult Near(COLORREF actual, COLORREF expected) {
  // Up to one step per channel is allowed, as rounding may differ from Blended.
  auto off = [](int a, int b) { return std::abs(a - b) > 1; };
  if (off(GetRValue(actual), GetRValue(expected)) || off(GetGValue(actual), GetGValue(expected)) ||
      off(GetBValue(actual), GetBValue(expected))) {
    return ::testing::AssertionFailure()
           << std::hex << "colour 0x" << actual << ", expected 0x" << expected;
  }
  return ::testing::AssertionSuccess();
}

class ImageOnForm : public test_support::ScreenFormTest {
 protected:
  TImage* AddImage(int left, int top, int width, int height) {
    return Add<TImage>(left, top, width, height);
  }

  // The point is made form-relative by adding the control's Left and Top, then sent to the form's
  // window.
  LRESULT Send(UINT msg, WPARAM keys, const TControl& control, int x, int y) {
    return SendMessageW(form_->Handle(), msg, keys,
                        PointParam(control.Left() + x, control.Top() + y));
  }
};

TEST(TImage, DefaultSizeIs105By105) {
  // Built with no parent, so only its defaults are checked.
  TImage image(nullptr);
  EXPECT_EQ(image.Width(), 105);
  EXPECT_EQ(image.Height(), 105);
  EXPECT_TRUE(image.Picture().Empty());
}

TEST_F(ImageOnForm, EmptyImageShowsTheParent) {
  TImage* image = AddImage(10, 10, 20, 20);
  EXPECT_EQ(At(*image, 5, 5), kParent);
}

TEST_F(ImageOnForm, PngIsBlendedOverTheParentByItsAlpha) {
  // Alphas 0, 255, 128, 64, 1 and 254 cover both ends and the middle of the blend.
  const Rgba pixels[] = {{255, 0, 0, 0},     {255, 0, 0, 255},   {0, 255, 0, 128},
                         {200, 100, 50, 64}, {255, 255, 255, 1}, {10, 20, 30, 254}};
  constexpr int kCount = static_cast<int>(std::size(pixels));
  TImage* image = AddImage(10, 10, 20, 20);
  // One row wide enough for every sample, pixel x taken from pixels[x].
  auto png = MakePng(kCount, 1, [&pixels](int x, int) { return pixels[x]; });
  image->Picture().LoadFromBytes(png);
  ASSERT_EQ(image->Picture().Width(), kCount);
  for (int x = 0; x < kCount; ++x) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(Near(At(*image, x, 0), Blended(pixels[x])));
  }
  // Fully transparent and fully opaque pixels come out exact.
  EXPECT_EQ(At(*image, 0, 0), kParent);
  EXPECT_EQ(At(*image, 1, 0), RGB(255, 0, 0));
  // Beyond the picture the parent shows.
  EXPECT_EQ(At(*image, kCount, 0), kParent);
  EXPECT_EQ(At(*image, 0, 1), kParent);
}

TEST_F(ImageOnForm, UnstretchedPictureIsCutAtTheControlsEdge) {
  TImage* image = AddImage(10, 10, 3, 2);
  // A 5 by 4 picture in a 3 by 2 control: (2, 1) is the control's last pixel, (3, 1) and (2, 2)
  // lie outside it.
  image->Picture().LoadFromBytes(MakePng(5, 4, [](int, int) { return Rgba{255, 0, 0, 255}; }));
  EXPECT_EQ(At(*image, 2, 1), RGB(255, 0, 0));
  EXPECT_EQ(At(*image, 3, 1), kParent);
  EXPECT_EQ(At(*image, 2, 2), kParent);
}

TEST_F(ImageOnForm, StretchFillsTheControl) {
  TImage* image = AddImage(10, 10, 20, 10);
  const Rgba quadrant[2][2] = {{{255, 0, 0, 255}, {0, 255, 0, 255}},
                               {{255, 255, 0, 255}, {0, 0, 0, 0}}};
  image->Picture().LoadFromBytes(MakePng(2, 2, [&](int x, int y) { return quadrant[y][x]; }));
  image->SetStretch(true);
  // Stretched from 2 by 2 to 20 by 10, each quadrant covers 10 by 5 pixels, so (17, 8) falls in
  // the transparent bottom-right one.
  EXPECT_EQ(At(*image, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(At(*image, 17, 2), RGB(0, 255, 0));
  EXPECT_EQ(At(*image, 2, 8), RGB(255, 255, 0));
  EXPECT_EQ(At(*image, 17, 8), kParent);
  EXPECT_EQ(At(*image, 19, 9), kParent);
  image->SetStretch(false);
  // Without the stretch the picture is 2 by 2, so (17, 2) lies beyond it.
  EXPECT_EQ(At(*image, 17, 2), kParent);
}

TEST_F(ImageOnForm, BitmapIsOpaqueUnlessTransparent) {
  TImage* image = AddImage(10, 10, 20, 20);
  image->Picture().LoadFromBytes(test_support::MakeBmp24(
      2, 2, [](int x, int y) { return x == 0 && y == 1 ? RGB(0, 255, 0) : RGB(255, 255, 255); }));
  EXPECT_EQ(At(*image, 0, 1), RGB(0, 255, 0));
  EXPECT_EQ(At(*image, 1, 0), RGB(255, 255, 255));
  // The bottom-left pixel names the transparent colour.
  image->SetTransparent(true);
  EXPECT_EQ(At(*image, 0, 1), kParent);
  EXPECT_EQ(At(*image, 1, 0), RGB(255, 255, 255));
}

TEST_F(ImageOnForm, ChangingThePictureRepaints) {
  TImage* image = AddImage(10, 10, 20, 20);
  image->Picture().LoadFromBytes(MakeSolidBmp24(4, 4, RGB(255, 0, 0)));
  EXPECT_EQ(At(*image, 1, 1), RGB(255, 0, 0));
  TBitmap green;
  green.LoadFromBmpBytes(MakeSolidBmp24(4, 4, RGB(0, 255, 0)));
  image->Picture().Assign(green);
  EXPECT_EQ(At(*image, 1, 1), RGB(0, 255, 0));
  // Loading through the picture's bitmap directly must repaint as well.
  image->Picture().Bitmap().LoadFromBmpBytes(MakeSolidBmp24(4, 4, RGB(255, 255, 0)));
  EXPECT_EQ(At(*image, 1, 1), RGB(255, 255, 0));
  image->Picture().Clear();
  EXPECT_EQ(At(*image, 1, 1), kParent);
}

LayoutObject OneImageLayout(const std::wstring& picture, bool stretch) {
  // Name, class, properties and children: one image with no children.
  LayoutObject image{L"Image1", L"TImage", {}, {}};
  image.properties = {{L"Left", LayoutValue::Integer(4)},
                      {L"Top", LayoutValue::Integer(6)},
                      {L"Width", LayoutValue::Integer(30)},
                      {L"Height", LayoutValue::Integer(20)},
                      {L"Picture", LayoutValue::String(picture)},
                      {L"Stretch", LayoutValue::Identifier(stretch ? L"True" : L"False")}};
  // The image is the only child of a form object.
  return LayoutObject{L"FormX", L"TFormX", {}, {image}};
}

// A layout applied to a panel on the form, as a form's constructor applies
// its own.
void BuildLayout(TPanel& root, const LayoutObject& layout, LayoutBinder& binder,
                 const ResourceSource& resources) {
  // The standard classes are registered before Build, so that the layout's classes can be made.
  RegisterStandardClasses(binder);
  binder.Build(root, layout, resources);
}

TEST_F(ImageOnForm, LayoutPicturesAreTakenForPngOrBmpByTheirSignature) {
  MemoryResources resources;
  resources.Add(L"BG_PNG", MakePng(2, 2, [](int, int) { return Rgba{0, 255, 0, 255}; }));
  resources.Add(L"BG_BMP", MakeSolidBmp24(2, 2, RGB(255, 0, 255)));
  for (const auto& [name, colour] :
       {std::pair{L"BG_PNG", RGB(0, 255, 0)}, std::pair{L"BG_BMP", RGB(255, 0, 255)}}) {
    SCOPED_TRACE(std::string(name, name + wcslen(name)));
    auto* panel = Add<TPanel>(0, 0, kWidth, kHeight);
    panel->SetColor(kColor);
    TImage* image = nullptr;
    LayoutBinder binder;
    binder.Field(L"Image1", image);
    BuildLayout(*panel, OneImageLayout(name, true), binder, resources);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Parent(), panel);
    EXPECT_TRUE(image->Stretch());
    // (29, 19) is the control's last pixel; x 30 is just outside it, where the panel's colour
    // shows.
    EXPECT_EQ(At(*image, 29, 19), colour);
    EXPECT_EQ(At(*image, 30, 19), kParent);
    owned_.clear();
  }
}

TEST_F(ImageOnForm, LayoutPictureThatIsNeitherPngNorBmpRaisesNamingIt) {
  MemoryResources resources;
  // A signature that is neither PNG nor BMP.
  resources.Add(L"NOT_A_PICTURE", {'G', 'I', 'F', '8', '9', 'a'});
  auto* panel = Add<TPanel>(0, 0, kWidth, kHeight);
  TImage* image = nullptr;
  LayoutBinder binder;
  binder.Field(L"Image1", image);
  try {
    BuildLayout(*panel, OneImageLayout(L"NOT_A_PICTURE", false), binder, resources);
    FAIL() << "no exception";
  } catch (const Exception& error) {
    EXPECT_NE(error.Message().find(L"NOT_A_PICTURE"), std::wstring::npos);
    // The message names both the resource and the control that asked for it.
    EXPECT_NE(error.Message().find(L"Image1"), std::wstring::npos);
  }
}

// A picture file of some hundred kilobytes: noise, which deflate cannot
// shrink, so that the launcher's background is its like.
std::vector<uint8_t> LargeNoisyPng(Rgba corner) {
  // Pixel (0, 0) is set apart so a test can check the decoded picture by one known pixel.
  return MakePng(240, 240, [corner](int x, int y) {
    if (x == 0 && y == 0) return corner;
    // Multiplication wraps in 32 bits; the mixed value's upper bytes give red, green and blue, all
    // opaque.
    const auto h = static_cast<uint32_t>(x * 73856093) ^ static_cast<uint32_t>(y * 19349663);
    const auto mixed = h * 2654435761U;
    return Rgba{static_cast<uint8_t>(mixed >> 8), static_cast<uint8_t>(mixed >> 16),
                static_cast<uint8_t>(mixed >> 24), 255};
  });
}

// A form makes its windows while a large picture decodes: the picture is in
// place when the build returns, and a damaged one fails the build naming it,
// as a small one does at once.
TEST_F(ImageOnForm, ALargePictureDecodesWhileTheWindowsAreMade) {
  const Rgba corner{0, 0, 255, 255};
  const std::vector<uint8_t> large = LargeNoisyPng(corner);
  // The picture has to stay large after compression for this test to hold.
  ASSERT_GT(large.size(), 150'000U);
  // The first half of the file, so decoding fails partway through.
  std::vector<uint8_t> cut(large.begin(),
                           large.begin() + static_cast<std::ptrdiff_t>(large.size() / 2));
  MemoryResources resources;
  resources.Add(L"LARGE", large);
  resources.Add(L"LARGE_CUT", cut);
  resources.Add(L"SMALL", MakePng(2, 2, [](int, int) { return Rgba{0, 255, 0, 255}; }));

  struct Case {
    const wchar_t* picture;
    bool inPlaceMeanwhile;  // the picture shows while the windows are made
    bool damaged;
  };
  for (const Case& c : {Case{L"LARGE", false, false}, Case{L"SMALL", true, false},
                        Case{L"LARGE_CUT", false, true}}) {
    SCOPED_TRACE(std::string(c.picture, c.picture + wcslen(c.picture)));
    auto* panel = Add<TPanel>(0, 0, kWidth, kHeight);
    TImage* image = nullptr;
    LayoutBinder binder;
    binder.Field(L"Image1", image);
    RegisterStandardClasses(binder);
    bool madeWindows = false;
    // Passed to Build and run while the windows are made: it checks whether the picture is already
    // in place at that moment.
    auto makeWindows = [&] {
      madeWindows = true;
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(!image->Picture().Empty(), c.inPlaceMeanwhile);
    };
    if (c.damaged) {
      try {
        binder.Build(*panel, OneImageLayout(c.picture, false), resources, makeWindows);
        ADD_FAILURE() << "no exception";
      } catch (const Exception& error) {
        EXPECT_NE(error.Message().find(c.picture), std::wstring::npos) << error.Message();
        EXPECT_NE(error.Message().find(L"Image1"), std::wstring::npos) << error.Message();
      }
      // The image was bound before the failure, so the failed picture has left it empty.
      EXPECT_TRUE(image->Picture().Empty());
    } else {
      binder.Build(*panel, OneImageLayout(c.picture, false), resources, makeWindows);
      ASSERT_FALSE(image->Picture().Empty());
      // c.picture is a pointer, so it is compared as a std::wstring.
      if (c.picture == std::wstring(L"LARGE")) {
        EXPECT_EQ(image->Picture().Width(), 240);
        EXPECT_EQ(At(*image, 0, 0), RGB(corner.r, corner.g, corner.b));
      }
    }
    // Making the windows ran in every case, the damaged one included.
    EXPECT_TRUE(madeWindows);
    owned_.clear();
  }
}

// When making the windows fails, that failure is the build's, and the
// decoding still under way is waited for, not left running.
TEST_F(ImageOnForm, AFailureWhileTheWindowsAreMadeEndsTheBuildAfterTheDecoding) {
  MemoryResources resources;
  resources.Add(L"LARGE", LargeNoisyPng(Rgba{0, 0, 255, 255}));
  auto* panel = Add<TPanel>(0, 0, kWidth, kHeight);
  LayoutBinder binder;
  RegisterStandardClasses(binder);
  try {
    binder.Build(*panel, OneImageLayout(L"LARGE", false), resources,
                 [] { throw EOutOfResources(L"no window"); });
    ADD_FAILURE() << "no exception";
  } catch (const Exception& error) {
    // The message is the window failure's own, not a decoding error.
    EXPECT_EQ(error.Message(), L"no window");
  }
}

// Counts clicks and double clicks apart; only Click records the sender.
struct ClickLog {
  int clicks = 0;
  int doubleClicks = 0;
  TObject* sender = nullptr;
  void Click(TObject* s) {
    ++clicks;
    sender = s;
  }
  void DblClick(TObject* /*s*/) { ++doubleClicks; }
};

TEST_F(ImageOnForm, LeftPressAndReleaseOnTheControlClickIt) {
  TImage* image = AddImage(10, 10, 20, 20);
  ClickLog log;
  image->OnClick = TNotifyEvent::Bind<&ClickLog::Click>(&log);
  image->OnDblClick = TNotifyEvent::Bind<&ClickLog::DblClick>(&log);

  // Released at (19, 19), still inside the 20 by 20 control.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, *image, 5, 5);
  Send(WM_LBUTTONUP, 0, *image, 19, 19);
  EXPECT_EQ(log.clicks, 1);
  EXPECT_EQ(log.sender, image);

  // Released outside, with the mouse kept by the control.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, *image, 5, 5);
  // x 20 is just past the right edge, and -1 just past the left, so neither release clicks.
  Send(WM_LBUTTONUP, 0, *image, 20, 5);
  EXPECT_EQ(log.clicks, 1);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, *image, 5, 5);
  Send(WM_LBUTTONUP, 0, *image, -1, 5);
  EXPECT_EQ(log.clicks, 1);

  // Other buttons do not click.
  Send(WM_RBUTTONDOWN, MK_RBUTTON, *image, 5, 5);
  Send(WM_RBUTTONUP, 0, *image, 5, 5);
  Send(WM_MBUTTONDOWN, MK_MBUTTON, *image, 5, 5);
  Send(WM_MBUTTONUP, 0, *image, 5, 5);
  EXPECT_EQ(log.clicks, 1);

  // A double click: one click, then the double click; its second release
  // adds no click.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, *image, 5, 5);
  Send(WM_LBUTTONUP, 0, *image, 5, 5);
  // The second press of a double click arrives as its own message.
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, *image, 5, 5);
  Send(WM_LBUTTONUP, 0, *image, 5, 5);
  EXPECT_EQ(log.clicks, 2);
  EXPECT_EQ(log.doubleClicks, 1);
}

TEST_F(ImageOnForm, PressOnOneControlAndReleaseOnAnotherClicksNeither) {
  TImage* first = AddImage(10, 10, 20, 20);
  TImage* second = AddImage(40, 10, 20, 20);
  ClickLog firstLog;
  ClickLog secondLog;
  first->OnClick = TNotifyEvent::Bind<&ClickLog::Click>(&firstLog);
  second->OnClick = TNotifyEvent::Bind<&ClickLog::Click>(&secondLog);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, *first, 5, 5);
  // Pressed on the first control and released over the second.
  Send(WM_LBUTTONUP, 0, *second, 5, 5);
  EXPECT_EQ(firstLog.clicks, 0);
  EXPECT_EQ(secondLog.clicks, 0);
}

}  // namespace
}  // namespace tk
