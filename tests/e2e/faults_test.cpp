// Faults injected into the real program (its test build QvProbe, whose fault
// points are armed from outside): a refused navigation in the launcher's
// creation handler, a missing title-strip tile, a browser event handler that
// throws, a brush that cannot be made during a paint. Each is shown once by
// the application's error box; the message loop goes on, the program still
// reloads, hands off and paints, and it ends cleanly with exit code 0.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/probe_client.h"
#include "tests/e2e/quorvale_app.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using tk::FaultPoint;

const std::string kGamePath = "/game.html?server=";

std::vector<HWND> VisibleMessageBoxes(DWORD processId) {
  std::vector<HWND> shown;
  for (HWND window : TopLevelWindows(processId, L"#32770")) {
    if (IsVisible(window)) shown.push_back(window);
  }
  return shown;
}

// The title strip's tile: a gradient from about (123, 39, 4) below its bright
// top row to about (69, 14, 7) at the bottom, with grain. The bare panel is
// maroon, (128, 0, 0).
bool IsTileColour(COLORREF colour) {
  return GetRValue(colour) >= 60 && GetRValue(colour) <= 130 && GetGValue(colour) >= 5 &&
         GetGValue(colour) <= 45 && GetBValue(colour) <= 20;
}
constexpr COLORREF kMaroon = RGB(128, 0, 0);

class FaultTest : public testing::Test {
 protected:
  // Starts the probe program with these faults armed from its first moment.
  void Start(const std::wstring& faults) {
    StartupFaults armed(faults);
    run_ = std::make_unique<QuorvaleRun>(ProbePath());
  }
  QuorvaleRun& Run() { return *run_; }
  Probe MakeProbe() { return Probe(Run().Id(), kStartTimeout); }

  // The title panel's bare surface: between the logo panel and the buttons.
  POINT StripGapOnScreen() {
    HWND buttons = Run().GameButtonPanel();
    RECT r = RectInParent(buttons);
    return ClientToScreenPoint(GetParent(buttons), POINT{r.left - 20, 15});
  }

  // A paint of the title strip, asked for from outside; waits until the
  // program has loaded the tile for it.
  void RepaintStrip(const Probe& probe) {
    LRESULT loads = probe.Reached(FaultPoint::fpResource);
    HWND title = GetParent(Run().GameButtonPanel());
    if (RedrawWindow(title, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE) == FALSE) {
      throw DriverError("RedrawWindow of the title panel failed");
    }
    WaitUntil([&] { return probe.Reached(FaultPoint::fpResource) > loads; }, kUiTimeout,
              "the title strip to paint again");
  }

  MessageBoxView TakeTheOneBox() {
    MessageBoxView box = WaitForMessageBox(Run().Id(), kUiTimeout);
    RecordProperty("shown", Narrow(box.text));
    EXPECT_EQ(box.title, Run().Program().BaseName());
    EXPECT_EQ(VisibleMessageBoxes(Run().Id()).size(), 1U);
    return box;
  }

  void CloseBox(const MessageBoxView& box) {
    PressOk(box);
    WaitUntil([&] { return VisibleMessageBoxes(Run().Id()).empty(); }, kUiTimeout,
              "the error box to close");
  }

  // The loop goes on: F5 reloads the game page, nothing more is shown, and
  // the game's exit ends the process with exit code 0.
  void ExpectReloadsAndEndsCleanly(const std::string& gamePath) {
    size_t before = portal_.Count("GET", gamePath);
    PostKey(Run().Game(), VK_F5);
    portal_.WaitForCount("GET", gamePath, before + 1, kStartTimeout);
    EXPECT_TRUE(VisibleMessageBoxes(Run().Id()).empty());
    ChooseMenuItem(Run().OpenGameMenu(), kMenuExit);
    EXPECT_EQ(Run().WaitForExit(), 0U);
  }

  void HandOff(const std::string& server) {
    size_t before = portal_.Count("GET", kGamePath + server);
    Run().HandOff(PortalUrl(L"/game.html?server=" + std::wstring(server.begin(), server.end())));
    portal_.WaitForCount("GET", kGamePath + server, before + 1, kStartTimeout);
  }

  std::unique_ptr<QuorvaleRun> run_;
  PortalLog portal_;
};

TEST_F(FaultTest, RefusedNavigationInTheLauncherCreationIsShownOnceAndStartUpGoesOn) {
  Start(L"navigate:1");
  MessageBoxView box = TakeTheOneBox();
  EXPECT_FALSE(box.text.empty());
  // Shown before the other windows exist.
  EXPECT_EQ(FindTopLevel(Run().Id(), kFormClass, kCacheCaption), nullptr);
  EXPECT_EQ(FindTopLevel(Run().Id(), kFormClass, kGameCaption), nullptr);
  CloseBox(box);

  Run().WaitUntilStarted();
  EXPECT_TRUE(VisibleMessageBoxes(Run().Id()).empty());
  // The same browser control navigates again: a launch link hands off.
  HandOff("11");
  ExpectReloadsAndEndsCleanly(kGamePath + "11");
}

TEST_F(FaultTest, MissingTitleTileLeavesTheStripMaroonOnceAndTheNextPaintTiles) {
  Start(L"resource/Bitmap_1:1");
  Run().WaitUntilStarted();
  Probe probe = MakeProbe();
  EXPECT_TRUE(VisibleMessageBoxes(Run().Id()).empty());

  // The strip first paints when the game window shows.
  Run().HandOff(PortalUrl(L"/game.html?server=12"));
  MessageBoxView box = TakeTheOneBox();
  EXPECT_THAT(box.text, HasSubstr(L"Bitmap_1"));
  EXPECT_EQ(ScreenPixel(StripGapOnScreen()), kMaroon);
  CloseBox(box);

  RepaintStrip(probe);
  WaitUntil([&] { return IsTileColour(ScreenPixel(StripGapOnScreen())); }, kUiTimeout,
            "the tile on the title strip");
  portal_.WaitForCount("GET", kGamePath + "12", 1, kStartTimeout);
  ExpectReloadsAndEndsCleanly(kGamePath + "12");
}

TEST_F(FaultTest, ThrowingBrowserEventHandlerIsShownOnceAndTheControlKeepsWorking) {
  Start(L"");
  Run().WaitUntilStarted();
  Probe probe = MakeProbe();
  HandOff("13");

  // The launcher's handler of the next navigation it starts fails.
  probe.Arm(L"browser-event/BeforeNavigate2:1");
  Run().OpenInLauncher(LaunchLink(PortalUrl(L"/game.html?server=14")));
  MessageBoxView box = TakeTheOneBox();
  EXPECT_THAT(box.text, HasSubstr(L"BeforeNavigate2"));
  CloseBox(box);

  // The launcher's control still takes launch links to the game.
  size_t before = portal_.Count("GET", kGamePath + "15");
  Run().OpenInLauncher(LaunchLink(PortalUrl(L"/game.html?server=15")));
  portal_.WaitForCount("GET", kGamePath + "15", before + 1, kStartTimeout);
  ExpectReloadsAndEndsCleanly(kGamePath + "15");
}

TEST_F(FaultTest, BrushFailingDuringAPaintIsShownOnceAndTheNextPaintSucceeds) {
  Start(L"");
  Run().WaitUntilStarted();
  Probe probe = MakeProbe();
  HandOff("16");
  WaitUntil([&] { return IsTileColour(ScreenPixel(StripGapOnScreen())); }, kUiTimeout,
            "the tile on the title strip");

  probe.Arm(L"gdi-object:1");
  HWND title = GetParent(Run().GameButtonPanel());
  RedrawWindow(title, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
  MessageBoxView box = TakeTheOneBox();
  EXPECT_THAT(box.text, HasSubstr(L"brush"));
  CloseBox(box);

  RepaintStrip(probe);
  WaitUntil([&] { return IsTileColour(ScreenPixel(StripGapOnScreen())); }, kUiTimeout,
            "the tile on the title strip");
  ExpectReloadsAndEndsCleanly(kGamePath + "16");
}

}  // namespace
}  // namespace e2e
