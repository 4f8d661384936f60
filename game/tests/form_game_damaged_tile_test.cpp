// The game window of a program whose title-strip tile "Bitmap_1" is damaged.
// Painting the title panel fails: the failure reaches the error display once
// for that painting, naming the picture; the panel keeps its plain maroon
// surface, and the rest of the window works.

#include <windows.h>

#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/tests/form_test_support.h"
#include "browser/testing/scripted_variants.h"
#include "game/game_form.h"
#include "game/tests/form_game_support.h"
#include "tests/support/message_pump.h"

namespace {

using game::test_support::GameStandIn;
using ::testing::HasSubstr;

constexpr DWORD kMaroon = 0x800000;

TEST(DamagedTitleTile, NothingFailsWhileTheGameWindowIsHidden) {
  support::PumpPending();
  EXPECT_FALSE(IsWindowVisible(Form2->Handle()));
  EXPECT_TRUE(app::test_support::ReportedErrors().empty());
}

TEST(DamagedTitleTile, ThePaintingFailsOnceNamingThePicture) {
  Form2->Show();
  ASSERT_TRUE(game::test_support::WaitVisible(Form2->Handle(), true));
  support::PumpUntil([] { return !app::test_support::ReportedErrors().empty(); });
  support::PumpPending();

  ASSERT_EQ(app::test_support::ReportedErrors().size(), 1U);
  EXPECT_THAT(app::test_support::ReportedErrors()[0], HasSubstr(L"Bitmap_1"));
  // The panel was painted all the same: nothing asks to paint it again.
  RECT update{};
  EXPECT_FALSE(GetUpdateRect(Form2->Panel1->Handle(), &update, FALSE));

  // Between the logo and the buttons the panel shows its own colour.
  POINT origin{0, 0};
  ClientToScreen(Form2->Panel1->Handle(), &origin);
  const int logoRight = 273;
  const int buttonsLeft = Form2->Panel1->ClientWidth() - 5 - 124;
  ASSERT_GT(buttonsLeft, logoRight);
  const RECT surface{origin.x + logoRight, origin.y, origin.x + buttonsLeft, origin.y + 30};
  auto allMaroon = [&] {
    const game::test_support::ScreenPixels shown = game::test_support::ReadScreen(surface);
    for (DWORD c : shown.rgb) {
      if (c != kMaroon) return false;
    }
    return true;
  };
  support::PumpUntil(allMaroon);
  EXPECT_TRUE(allMaroon());
  EXPECT_EQ(app::test_support::ReportedErrors().size(), 1U);
}

TEST(DamagedTitleTile, TheRestOfTheWindowWorks) {
  ASSERT_NE(IsWindowVisible(Form2->Handle()), FALSE);
  const size_t errors = app::test_support::ReportedErrors().size();

  // The logo is drawn on its panel.
  POINT logo{0, 0};
  ClientToScreen(Form2->Image1->Parent()->Handle(), &logo);
  auto logoDrawn = [&] {
    const game::test_support::ScreenPixels shown =
        game::test_support::ReadScreen(RECT{logo.x, logo.y, logo.x + 146, logo.y + 30});
    for (DWORD c : shown.rgb) {
      if (c != kMaroon) return true;
    }
    return false;
  };
  support::PumpUntil(logoDrawn);
  EXPECT_TRUE(logoDrawn());

  // A game is handed over, its page presented with its title, and F5 reloads.
  Form2->NavigateGame(std::wstring(L"http://game.example/play"), {});
  EXPECT_TRUE(Form2->GameStarted());
  GameStandIn().SetDocument({.title = L"Quorvale S1"});
  GameStandIn().RaiseDocumentComplete(L"http://game.example/play");
  EXPECT_EQ(Form2->Label1->Caption(), L"Quorvale S1");
  GameStandIn().SetLocationURL(L"http://game.example/play");
  const size_t navigations = GameStandIn().Navigations().size();
  game::test_support::PostKeyDown(Form2->Handle(), VK_F5);
  ASSERT_EQ(GameStandIn().Navigations().size(), navigations + 1);
  EXPECT_EQ(GameStandIn().Navigations().back().url, L"http://game.example/play");

  support::PumpPending();
  EXPECT_EQ(app::test_support::ReportedErrors().size(), errors) << "nothing else failed";
}

}  // namespace
