// Both picture buttons on a real form: what the screen shows after each
// pointer event, clicks, repaints, and pictures named by a layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/MyImage.h"
#include "controls/XMultiImageBtn.h"
#include "toolkit/std_controls.h"
#include "toolkit/tests/debug_output_capture.h"
#include "toolkit/tests/graphics_test_support.h"

namespace {

using tk::test_support::MakeBmp24;
using tk::test_support::MakeSolidBmp24;
using tk::test_support::PointParam;
using tk::test_support::ScreenPixel;

// The form's colour, which shows wherever a button draws nothing.
constexpr COLORREF kParent = static_cast<COLORREF>(tk::test_support::ScreenFormTest::kColor);
// Each skin gets its own colour, so a single screen pixel tells which skin was drawn last.
constexpr COLORREF kNormal = RGB(200, 0, 0);
constexpr COLORREF kOver = RGB(0, 200, 0);
constexpr COLORREF kDown = RGB(200, 200, 0);

// The bitmap is decoded from an in-memory 24-bit BMP of one colour. Callers pass .get() and the
// bitmap dies at the end of the statement, so a setter that keeps the picture must have copied it.
std::unique_ptr<tk::TBitmap> Solid(int width, int height, COLORREF colour) {
  auto bitmap = std::make_unique<tk::TBitmap>();
  bitmap->LoadFromBmpBytes(MakeSolidBmp24(width, height, colour));
  return bitmap;
}

// Records each sender in order, so a test can check both how many events were raised and which
// object raised them.
struct ClickLog {
  std::vector<tk::TObject*> senders;
  void Click(tk::TObject* sender) { senders.push_back(sender); }
  // Two handlers bound to the same log compare equal, which the handler test relies on.
  tk::TNotifyEvent Handler() { return tk::TNotifyEvent::Bind<&ClickLog::Click>(this); }
};

// The pointer as the parent window receives it; the system's cursor is put
// at the same place so that its own tracking agrees.
class PointerOnForm : public tk::test_support::ScreenFormTest {
 protected:
  // The x and y are client coordinates of the control; Send turns them into form coordinates.
  void Move(const tk::TControl& control, int x, int y) {
    tk::TPoint screen = control.ClientToScreen(tk::TPoint{x, y});
    SetCursorPos(screen.x, screen.y);
    Send(WM_MOUSEMOVE, 0, control, x, y);
  }
  // A press does not move the system cursor; the pointer stays where the last Move or Release put
  // it.
  void Press(UINT msg, WPARAM keys, const tk::TControl& control, int x, int y) {
    Send(msg, keys, control, x, y);
  }
  void Release(UINT msg, const tk::TControl& control, int x, int y) {
    // The cursor moves before the release is sent, so a release outside the control also takes the
    // pointer out of it. The leave count in the release-outside test depends on this.
    tk::TPoint screen = control.ClientToScreen(tk::TPoint{x, y});
    SetCursorPos(screen.x, screen.y);
    Send(msg, 0, control, x, y);
  }
  // There is no move between press and release, so the pointer must already be over the control
  // for the entry state to be right.
  void LeftClickAt(const tk::TControl& control, int x, int y) {
    Press(WM_LBUTTONDOWN, MK_LBUTTON, control, x, y);
    Release(WM_LBUTTONUP, control, x, y);
  }
  // What the screen shows now, without painting anything first.
  COLORREF Seen(const tk::TControl& control, int x = 5, int y = 5) {
    // The default point (5, 5) lies inside every skin used here, and left of the key column of the
    // multi-image pictures.
    const tk::TPoint screen = control.ClientToScreen(tk::TPoint{x, y});
    return ScreenPixel(POINT{screen.x, screen.y});
  }
  bool FormHasInvalidArea() {
    RECT r{};
    // Passing FALSE asks for the update region without erasing it. A true result means some write
    // requested a repaint that has not run yet.
    return GetUpdateRect(form_->Handle(), &r, FALSE) != FALSE;
  }

 private:
  void Send(UINT msg, WPARAM keys, const tk::TControl& control, int x, int y) {
    // Messages go to the form's window, so the point is offset by the control's position on the
    // form.
    SendMessageW(form_->Handle(), msg, keys, PointParam(control.Left() + x, control.Top() + y));
  }
};

// ------------------------------------------------------------ TGraphicControl1

class GraphicControl1Test : public PointerOnForm {
 protected:
  // A 30 x 30 button with three solid skins, painted, the pointer away.
  controls::TGraphicControl1* AddButton(int width = 30, int height = 30) {
    // The skins are always 30 x 30, whatever size is asked for, so a larger control shows the
    // picture in its top-left part only.
    auto* button = Add<controls::TGraphicControl1>(20, 20, width, height);
    button->SetSkinNormal(Solid(30, 30, kNormal).get());
    button->SetSkinOver(Solid(30, 30, kOver).get());
    button->SetSkinDown(Solid(30, 30, kDown).get());
    // This is the button's own click setter; the base control's OnClick is tested separately and
    // never fires.
    button->SetOnClick(clicks_.Handler());
    // Painting here makes the first Seen show the normal skin rather than an unpainted form.
    form_->PaintNow();
    return button;
  }

  ClickLog clicks_;
};

// Without an owner the button sits at the origin, 50 x 50, with three distinct empty bitmaps and
// no handler.
TEST(TGraphicControl1Construction, EmptySkinsNoHandlerFiftyByFifty) {
  controls::TGraphicControl1 button(nullptr);
  EXPECT_EQ(button.Left(), 0);
  EXPECT_EQ(button.Top(), 0);
  EXPECT_EQ(button.Width(), 50);
  EXPECT_EQ(button.Height(), 50);
  ASSERT_NE(button.SkinNormal(), nullptr);
  ASSERT_NE(button.SkinOver(), nullptr);
  ASSERT_NE(button.SkinDown(), nullptr);
  EXPECT_TRUE(button.SkinNormal()->Empty());
  // Distinct objects show that each skin is held in its own bitmap.
  EXPECT_NE(button.SkinNormal(), button.SkinOver());
  EXPECT_NE(button.SkinOver(), button.SkinDown());
  EXPECT_FALSE(static_cast<bool>(button.OnClick()));
}

// The full cycle runs normal, then over on entry, down on press, and over on release. The release
// at (12, 12) is not the press point but is still inside the picture, so exactly one click
// arrives, sent by the button itself.
TEST_F(GraphicControl1Test, PressAndReleaseInsideDrawDownThenOverAndClickOnce) {
  controls::TGraphicControl1* button = AddButton();
  EXPECT_EQ(Seen(*button), kNormal);
  Move(*button, 10, 10);
  EXPECT_EQ(Seen(*button), kOver);
  Press(WM_LBUTTONDOWN, MK_LBUTTON, *button, 10, 10);
  EXPECT_EQ(Seen(*button), kDown);
  EXPECT_TRUE(clicks_.senders.empty());
  Release(WM_LBUTTONUP, *button, 12, 12);
  EXPECT_EQ(Seen(*button), kOver);
  EXPECT_EQ(clicks_.senders, std::vector<tk::TObject*>{button});
}

TEST_F(GraphicControl1Test, ReleaseOutsideDrawsOverButDoesNotClick) {
  controls::TGraphicControl1* button = AddButton();
  // Taking the leave event over keeps the toolkit's leave from drawing the
  // normal skin right after the release.
  ClickLog leaves;
  button->OnMouseLeave = leaves.Handler();
  Move(*button, 10, 10);
  Press(WM_LBUTTONDOWN, MK_LBUTTON, *button, 10, 10);
  EXPECT_EQ(Seen(*button), kDown);
  // The point (-15, 50) lies outside the picture, so the release draws over but the click test
  // fails.
  Release(WM_LBUTTONUP, *button, -15, 50);
  EXPECT_EQ(Seen(*button), kOver);
  EXPECT_TRUE(clicks_.senders.empty());
  EXPECT_EQ(leaves.senders.size(), 1U);  // the pointer left with the release
}

// Here the skin's own leave handling runs after the release and draws the normal skin last.
TEST_F(GraphicControl1Test, ReleaseOutsideWithTheSkinLeaveEndsOnTheNormalSkin) {
  controls::TGraphicControl1* button = AddButton();
  Move(*button, 10, 10);
  Press(WM_LBUTTONDOWN, MK_LBUTTON, *button, 10, 10);
  Release(WM_LBUTTONUP, *button, 100, 10);
  EXPECT_EQ(Seen(*button), kNormal);
  EXPECT_TRUE(clicks_.senders.empty());
}

TEST_F(GraphicControl1Test, FarEdgesOfThePictureStillClickOnePixelBeforeItDoesNot) {
  controls::TGraphicControl1* button = AddButton();
  struct Row {
    int x, y;
    bool clicks;
  };
  // Rows 30 and 0 test the inclusive far and near edges; rows -1 and 31 are one pixel beyond them.
  // Each row repeats the move and press at (5, 5), so the result depends only on the release
  // point.
  const Row rows[] = {{30, 10, true},  {10, 30, true},  {30, 30, true},  {0, 0, true},
                      {-1, 10, false}, {10, -1, false}, {31, 10, false}, {10, 31, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.x << ", " << row.y);
    clicks_.senders.clear();
    Move(*button, 5, 5);
    Press(WM_LBUTTONDOWN, MK_LBUTTON, *button, 5, 5);
    Release(WM_LBUTTONUP, *button, row.x, row.y);
    EXPECT_EQ(clicks_.senders.size(), row.clicks ? 1U : 0U);
  }
}

TEST_F(GraphicControl1Test, RightAndMiddlePressesDrawNothingAndNeverClick) {
  controls::TGraphicControl1* button = AddButton();
  Move(*button, 10, 10);
  struct Buttons {
    UINT down, up;
    WPARAM key;
  };
  for (Buttons b : {Buttons{WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
                    Buttons{WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}}) {
    // A repaint always draws the normal skin, even with the pointer over the button, which gives a
    // known starting pixel on each pass.
    form_->Repaint();  // the normal skin, with the pointer over the button
    ASSERT_EQ(Seen(*button), kNormal);
    Press(b.down, b.key, *button, 10, 10);
    EXPECT_EQ(Seen(*button), kNormal);
    Release(b.up, *button, 10, 10);
    // Right and middle presses leave the normal skin in place, yet their releases still draw over.
    EXPECT_EQ(Seen(*button), kOver);
  }
  EXPECT_TRUE(clicks_.senders.empty());
}

TEST_F(GraphicControl1Test, DoubleClickDrawsDownTwiceAndClicksTwice) {
  controls::TGraphicControl1* button = AddButton();
  Move(*button, 10, 10);
  Press(WM_LBUTTONDOWN, MK_LBUTTON, *button, 10, 10);
  Release(WM_LBUTTONUP, *button, 10, 10);
  EXPECT_EQ(Seen(*button), kOver);
  // The double-click message acts as a second press, so the down skin shows again and the second
  // release clicks.
  Press(WM_LBUTTONDBLCLK, MK_LBUTTON, *button, 10, 10);
  EXPECT_EQ(Seen(*button), kDown);
  Release(WM_LBUTTONUP, *button, 10, 10);
  EXPECT_EQ(clicks_.senders.size(), 2U);
}

TEST_F(GraphicControl1Test, ControlLargerThanThePicturePaintsAndClicksThePictureOnly) {
  // The control is 50 x 50 but the skins are 30 x 30. Pixels past column or row 29 keep the parent
  // colour, and a release at (40, 40) is inside the control but outside the picture, so it does
  // not click.
  controls::TGraphicControl1* button = AddButton(50, 50);
  EXPECT_EQ(Seen(*button, 29, 29), kNormal);
  EXPECT_EQ(Seen(*button, 35, 10), kParent);
  EXPECT_EQ(Seen(*button, 10, 45), kParent);
  Move(*button, 40, 40);
  EXPECT_EQ(Seen(*button, 35, 10), kParent);  // the over skin is 30 x 30 too
  Press(WM_LBUTTONDOWN, MK_LBUTTON, *button, 40, 40);
  Release(WM_LBUTTONUP, *button, 40, 40);
  EXPECT_TRUE(clicks_.senders.empty());
  // The point (30, 30) is the picture's far corner, which still clicks.
  LeftClickAt(*button, 30, 30);
  EXPECT_EQ(clicks_.senders.size(), 1U);
  tk::TRect glyph{};
  button->CalcGlyphLayout(glyph);
  // These values come from 50 / 2 - 30 / 2 = 10 and 50 / 2 - 35 / 2 = 25 - 17 = 8.
  EXPECT_EQ(glyph.left, 10);
  EXPECT_EQ(glyph.top, 8);
  EXPECT_EQ(glyph.right, 40);
  EXPECT_EQ(glyph.bottom, 38);
}

TEST_F(GraphicControl1Test, RepaintWhileHoveringShowsNormalUntilLeaveAndEnter) {
  controls::TGraphicControl1* button = AddButton();
  Move(*button, 10, 10);
  EXPECT_EQ(Seen(*button), kOver);
  // A repaint while hovering draws the normal skin.
  button->Invalidate();
  form_->PaintNow();
  EXPECT_EQ(Seen(*button), kNormal);
  // The pointer never left the button, so this move brings no entry event and no over skin.
  Move(*button, 12, 12);  // moving within is no new entry
  EXPECT_EQ(Seen(*button), kNormal);
  // Leaving draws normal, and only a fresh entry draws over again.
  Move(*button, 60, 60);
  EXPECT_EQ(Seen(*button), kNormal);
  Move(*button, 10, 10);
  EXPECT_EQ(Seen(*button), kOver);
}

TEST_F(GraphicControl1Test, OnlyWritingTheNormalSkinRepaints) {
  controls::TGraphicControl1* button = AddButton();
  // Setup already painted, so any invalid area found later comes from the writes below.
  ASSERT_FALSE(FormHasInvalidArea());
  button->SetSkinOver(Solid(30, 30, RGB(1, 2, 3)).get());
  button->SetSkinDown(Solid(30, 30, RGB(4, 5, 6)).get());
  EXPECT_FALSE(FormHasInvalidArea());
  // A null write changes nothing and so requests no repaint either.
  button->SetSkinNormal(nullptr);
  EXPECT_FALSE(FormHasInvalidArea());
  button->SetSkinNormal(Solid(30, 30, RGB(7, 8, 9)).get());
  // Only writing the normal skin invalidates the control.
  EXPECT_TRUE(FormHasInvalidArea());
  form_->PaintNow();
  EXPECT_EQ(Seen(*button), RGB(7, 8, 9));
}

TEST_F(GraphicControl1Test, SkinsAreCopiesAndNullWritesChangeNothing) {
  controls::TGraphicControl1* button = AddButton();
  auto source = Solid(30, 30, RGB(9, 9, 9));
  button->SetSkinOver(source.get());
  // The source is reloaded after the write; the button keeps its earlier colour because it holds
  // its own copy.
  source->LoadFromBmpBytes(MakeSolidBmp24(30, 30, RGB(90, 90, 90)));
  EXPECT_EQ(button->SkinOver()->Pixel(0, 0), RGB(9, 9, 9));
  EXPECT_NE(button->SkinOver(), source.get());
  button->SetSkinOver(nullptr);
  button->SetSkinDown(nullptr);
  // Null writes leave the previous over and down skins as they were.
  EXPECT_EQ(button->SkinOver()->Pixel(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(button->SkinDown()->Pixel(0, 0), kDown);
}

TEST_F(GraphicControl1Test, TheBaseControlsClickEventIsNeverRaisedBeside) {
  controls::TGraphicControl1* button = AddButton();
  ClickLog baseClicks;
  // The cast reaches the base control's event, which is a different slot from the button's
  // SetOnClick handler.
  static_cast<tk::TControl*>(button)->OnClick = baseClicks.Handler();
  Move(*button, 10, 10);
  LeftClickAt(*button, 10, 10);
  EXPECT_EQ(clicks_.senders.size(), 1U);
  EXPECT_TRUE(baseClicks.senders.empty());
}

TEST_F(GraphicControl1Test, HandlersAssignedToTheMouseEventsReplaceTheSkinBehaviour) {
  controls::TGraphicControl1* button = AddButton();
  ClickLog entries;
  // Assigning the toolkit's enter event replaces the skin's entry drawing. The entry is counted,
  // but the normal skin stays on screen.
  button->OnMouseEnter = entries.Handler();
  Move(*button, 10, 10);
  EXPECT_EQ(entries.senders.size(), 1U);
  EXPECT_EQ(Seen(*button), kNormal);
}

TEST_F(GraphicControl1Test, EmptySkinsShowTheParentAndAReleaseWithoutHandlerOnlyDraws) {
  // No skins and no handler are set, and empty skins draw nothing, so the parent colour shows
  // through.
  auto* button = Add<controls::TGraphicControl1>(20, 20, 30, 30);
  form_->PaintNow();
  EXPECT_EQ(Seen(*button), kParent);
  Move(*button, 10, 10);
  LeftClickAt(*button, 10, 10);
  // The release still runs, but an empty over skin leaves the parent visible.
  EXPECT_EQ(Seen(*button), kParent);
  button->SetSkinOver(Solid(30, 30, kOver).get());
  LeftClickAt(*button, 10, 10);
  // With an over skin set, a release draws it even though no click handler exists.
  EXPECT_EQ(Seen(*button), kOver);
}

TEST_F(GraphicControl1Test, SetOnClickKeepsTheLastDifferentHandler) {
  controls::TGraphicControl1* button = AddButton();
  ClickLog other;
  button->SetOnClick(clicks_.Handler());
  EXPECT_TRUE(button->OnClick() == clicks_.Handler());
  // Each setter call replaces the handler, so only the last one receives clicks.
  button->SetOnClick(other.Handler());
  EXPECT_TRUE(button->OnClick() == other.Handler());
  Move(*button, 10, 10);
  LeftClickAt(*button, 10, 10);
  EXPECT_TRUE(clicks_.senders.empty());
  EXPECT_EQ(other.senders.size(), 1U);
}

// The binder calls this object's method through the handler name used in the layout.
struct LayoutHandlers {
  ClickLog log;
  void ButtonClick(tk::TObject* sender) { log.Click(sender); }
};

// Builds a form object whose only child is Button1 at (20, 10), 30 x 30. The extra properties are
// appended after the geometry.
tk::LayoutObject ButtonLayout(const std::wstring& className,
                              std::vector<tk::LayoutProperty> extra) {
  tk::LayoutObject button{L"Button1", className, {}, {}};
  button.properties = {{L"Left", tk::LayoutValue::Integer(20)},
                       {L"Top", tk::LayoutValue::Integer(10)},
                       {L"Width", tk::LayoutValue::Integer(30)},
                       {L"Height", tk::LayoutValue::Integer(30)}};
  button.properties.insert(button.properties.end(), extra.begin(), extra.end());
  return tk::LayoutObject{L"FormX", L"TFormX", {}, {button}};
}

TEST_F(GraphicControl1Test, LayoutSetsSkinsFromBmpResourcesAndTheClickHandler) {
  tk::test_support::MemoryResources resources;
  resources.Add(L"BTN_NORMAL", MakeSolidBmp24(30, 30, kNormal));
  resources.Add(L"BTN_OVER", MakeSolidBmp24(30, 30, kOver));
  resources.Add(L"BTN_DOWN", MakeSolidBmp24(30, 30, kDown));
  // The panel fills the form in the form's colour, so the parent colour test still holds. The
  // layout places the button on the panel.
  auto* panel = Add<tk::TPanel>(0, 0, kWidth, kHeight);
  panel->SetColor(kColor);
  LayoutHandlers handlers;
  controls::TGraphicControl1* button = nullptr;
  tk::LayoutBinder binder;
  // The class name maps to the button type, Field stores the created Button1 into button, and
  // Button1Click resolves to handlers.ButtonClick.
  binder.Class<controls::TGraphicControl1>(L"TGraphicControl1")
      .Field(L"Button1", button)
      .Handler<&LayoutHandlers::ButtonClick>(L"Button1Click", &handlers);
  binder.Build(*panel,
               ButtonLayout(L"TGraphicControl1",
                            {{L"SkinNormal", tk::LayoutValue::String(L"BTN_NORMAL")},
                             {L"SkinOver", tk::LayoutValue::String(L"BTN_OVER")},
                             {L"SkinDown", tk::LayoutValue::String(L"BTN_DOWN")},
                             {L"OnClick", tk::LayoutValue::Identifier(L"Button1Click")}}),
               resources);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Parent(), panel);
  form_->PaintNow();
  EXPECT_EQ(Seen(*button), kNormal);
  EXPECT_EQ(button->SkinDown()->Pixel(0, 0), kDown);
  // The button sits at (20, 10) on the panel, so panel point (25, 15) is client point (5, 5).
  SendMessageW(panel->Handle(), WM_MOUSEMOVE, 0, PointParam(25, 15));
  EXPECT_EQ(Seen(*button), kOver);
  SendMessageW(panel->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, PointParam(25, 15));
  SendMessageW(panel->Handle(), WM_LBUTTONUP, 0, PointParam(25, 15));
  // The handler bound from the layout receives the click, with the button as sender.
  EXPECT_EQ(handlers.log.senders, std::vector<tk::TObject*>{button});
}

TEST_F(GraphicControl1Test, LayoutSkinThatIsNoBmpRaisesNamingIt) {
  tk::test_support::MemoryResources resources;
  // A small PNG is stored under the name, in place of the BMP the other layout test uses.
  resources.Add(L"BTN_PNG", tk::test_support::MakePng(2, 2, [](int, int) {
                  return tk::test_support::Rgba{1, 2, 3, 255};
                }));
  auto* panel = Add<tk::TPanel>(0, 0, kWidth, kHeight);
  tk::LayoutBinder binder;
  binder.Class<controls::TGraphicControl1>(L"TGraphicControl1");
  try {
    binder.Build(
        *panel,
        ButtonLayout(L"TGraphicControl1", {{L"SkinOver", tk::LayoutValue::String(L"BTN_PNG")}}),
        resources);
    // This line is reached only if Build returns without throwing.
    FAIL() << "no exception";
  } catch (const tk::Exception& error) {
    // The message must name both the resource and the control the property belongs to.
    EXPECT_NE(error.Message().find(L"BTN_PNG"), std::wstring::npos);
    EXPECT_NE(error.Message().find(L"Button1"), std::wstring::npos);
  }
}

// -------------------------------------------------------------- XMultiImageBtn

constexpr COLORREF kKey = RGB(255, 0, 255);

class MultiImageBtnTest : public PointerOnForm {
 protected:
  // Skins of 20 x 20 in a 40 x 30 button: the bottom-left pixel and a
  // column in the middle carry the key colour.
  controls::XMultiImageBtn* AddButton() {
    // The pictures are 20 x 20 inside a 40 x 30 button, so the area right of x 19 and below y 19
    // is uncovered.
    auto* button = Add<controls::XMultiImageBtn>(20, 20, 40, 30);
    button->SetNormalPic(Keyed(kNormal).get());
    button->SetOverPic(Keyed(kOver).get());
    button->SetDownPic(Keyed(kDown).get());
    form_->PaintNow();
    return button;
  }

  static std::vector<uint8_t> KeyedBmp(COLORREF colour) {
    // The key colour sits on the bottom-left pixel (0, 19) and on the whole column x == 10.
    return MakeBmp24(
        20, 20, [colour](int x, int y) { return (x == 0 && y == 19) || x == 10 ? kKey : colour; });
  }
  static std::unique_ptr<tk::TBitmap> Keyed(COLORREF colour) {
    auto bitmap = std::make_unique<tk::TBitmap>();
    bitmap->LoadFromBmpBytes(KeyedBmp(colour));
    return bitmap;
  }

  // The system button face colour, seen wherever a picture is transparent or absent.
  static COLORREF Face() { return GetSysColor(COLOR_BTNFACE); }
};

TEST(XMultiImageBtnConstruction, ImageSizeEmptyBitmapPicture) {
  controls::XMultiImageBtn button(nullptr);
  // The default size is 105 x 105, and Picture holds a TBitmap.
  EXPECT_EQ(button.Width(), 105);
  EXPECT_EQ(button.Height(), 105);
  EXPECT_NE(dynamic_cast<tk::TBitmap*>(button.Picture().Graphic()), nullptr);
  EXPECT_TRUE(button.SkinNormal()->Empty());
  EXPECT_TRUE(button.SkinOver()->Empty());
  EXPECT_TRUE(button.SkinDown2()->Empty());
  // The glyph layout is a fixed 10 x 10 square, whatever the size.
  tk::TRect r = button.CalcGlyphLayout();
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 10);
}

TEST_F(MultiImageBtnTest, SettingAllThreeLeavesThePressedPictureShownAtRest) {
  controls::XMultiImageBtn* button = AddButton();
  // The pictures were written normal, over, then down. Each write makes its picture current, so
  // the down picture shows at rest.
  EXPECT_EQ(Seen(*button, 5, 5), kDown);
  // The picture holds a copy, not the skin itself.
  EXPECT_NE(button->Picture().Graphic(), button->SkinDown2());
}

TEST_F(MultiImageBtnTest, TransparentColourAndTheUncoveredAreaShowTheButtonFace) {
  controls::XMultiImageBtn* button = AddButton();
  // The key-coloured pixels at (0, 19) and in column 10 show the face, while their neighbours show
  // the picture.
  EXPECT_EQ(Seen(*button, 0, 19), Face());
  EXPECT_EQ(Seen(*button, 10, 5), Face());
  EXPECT_EQ(Seen(*button, 9, 5), kDown);
  EXPECT_EQ(Seen(*button, 0, 18), kDown);
  // Points outside the 20 x 20 picture show the face.
  EXPECT_EQ(Seen(*button, 25, 5), Face());
  EXPECT_EQ(Seen(*button, 5, 25), Face());
  EXPECT_EQ(Seen(*button, 39, 29), Face());
}

TEST_F(MultiImageBtnTest, EachEntryShowsOverAndWritesTheDebuggerTextOnce) {
  controls::XMultiImageBtn* button = AddButton();
  // Collects the texts the button writes to the debugger output.
  tk::test_support::DebugOutputCapture debug;
  Move(*button, 5, 5);
  EXPECT_EQ(Seen(*button, 5, 5), kOver);
  EXPECT_EQ(Seen(*button, 10, 5), Face());
  // Entry draws over, keeps the key column transparent, and writes the entry text exactly once.
  EXPECT_EQ(debug.Texts(), std::vector<std::wstring>{L"dodoodododod"});
  Move(*button, 6, 6);
  // A move within the button is no new entry, so no second text is written.
  EXPECT_EQ(debug.Texts().size(), 1U);
  Move(*button, 80, 5);
  EXPECT_EQ(Seen(*button, 5, 5), kNormal);
  Move(*button, 5, 5);
  // After leaving and coming back, a second entry writes the text again.
  EXPECT_EQ(debug.Texts().size(), 2U);
}

TEST_F(MultiImageBtnTest, AnyButtonPressShowsDown2AndReleaseShowsOverAlsoOnRepaint) {
  controls::XMultiImageBtn* button = AddButton();
  Move(*button, 5, 5);
  struct Buttons {
    UINT down, up;
    WPARAM key;
  };
  for (Buttons b : {Buttons{WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON},
                    Buttons{WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
                    Buttons{WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON}}) {
    Press(b.down, b.key, *button, 5, 5);
    EXPECT_EQ(Seen(*button, 5, 5), kDown);
    // A repaint draws the current picture, so the down picture survives it.
    form_->Repaint();
    EXPECT_EQ(Seen(*button, 5, 5), kDown);
    Release(b.up, *button, 5, 5);
    EXPECT_EQ(Seen(*button, 5, 5), kOver);
    // After release the over picture is current, and a repaint keeps it.
    form_->Repaint();
    EXPECT_EQ(Seen(*button, 5, 5), kOver);
    EXPECT_EQ(Seen(*button, 10, 5), Face());
  }
}

TEST_F(MultiImageBtnTest, WritingAPictureMakesItCurrentNullChangesNothing) {
  controls::XMultiImageBtn* button = AddButton();
  // A null write keeps the current picture, so down still shows after painting.
  button->SetOverPic(nullptr);
  form_->PaintNow();
  EXPECT_EQ(Seen(*button, 5, 5), kDown);
  // Writing the normal picture makes it current, but nothing is drawn until the next paint.
  button->SetNormalPic(Keyed(RGB(1, 2, 3)).get());
  EXPECT_EQ(Seen(*button, 5, 5), kDown);  // shown on the next repaint
  form_->PaintNow();
  EXPECT_EQ(Seen(*button, 5, 5), RGB(1, 2, 3));
}

TEST_F(MultiImageBtnTest, EmptyPictureLeavesTheButtonFace) {
  auto* button = Add<controls::XMultiImageBtn>(20, 20, 40, 30);
  form_->PaintNow();
  // With no pictures, both corners show the face.
  EXPECT_EQ(Seen(*button, 0, 0), Face());
  EXPECT_EQ(Seen(*button, 39, 29), Face());
}

TEST_F(MultiImageBtnTest, TheImagesOrdinaryClickServes) {
  controls::XMultiImageBtn* button = AddButton();
  ClickLog clicks;
  // This is the plain OnClick of the image, which this button uses directly.
  button->OnClick = clicks.Handler();
  Move(*button, 5, 5);
  LeftClickAt(*button, 5, 5);
  // The click arrives once, with the button as sender.
  EXPECT_EQ(clicks.senders, std::vector<tk::TObject*>{button});
}

TEST_F(MultiImageBtnTest, LayoutSetsThePicturesInOrder) {
  tk::test_support::MemoryResources resources;
  resources.Add(L"P_NORMAL", KeyedBmp(kNormal));
  resources.Add(L"P_OVER", KeyedBmp(kOver));
  resources.Add(L"P_DOWN", KeyedBmp(kDown));
  auto* panel = Add<tk::TPanel>(0, 0, kWidth, kHeight);
  controls::XMultiImageBtn* button = nullptr;
  tk::LayoutBinder binder;
  binder.Class<controls::XMultiImageBtn>(L"XMultiImageBtn").Field(L"Button1", button);
  binder.Build(
      *panel,
      ButtonLayout(L"XMultiImageBtn", {{L"SkinNormal", tk::LayoutValue::String(L"P_NORMAL")},
                                       {L"SkinOver", tk::LayoutValue::String(L"P_OVER")},
                                       {L"SkinDown2", tk::LayoutValue::String(L"P_DOWN")}}),
      resources);
  ASSERT_NE(button, nullptr);
  form_->PaintNow();
  EXPECT_EQ(Seen(*button, 5, 5), kDown);
  EXPECT_EQ(Seen(*button, 10, 5), Face());
  // The normal and over pictures are still loaded, though not shown.
  EXPECT_EQ(button->SkinNormal()->Pixel(0, 0), kNormal);
  EXPECT_EQ(button->SkinOver()->Pixel(0, 0), kOver);
}

}  // namespace
