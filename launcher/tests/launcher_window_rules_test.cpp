/*
 * Checks the launcher window's pure decision helpers. LauncherHitTest maps a screen point to the
 * caption, a right, bottom or corner resize area, or nothing. LauncherFilterSetsHandled decides
 * which key and mouse messages are swallowed. The hit table is relative to the window and replayed
 * at several origins, both with raw coordinates and after packing into a message parameter.
 */
#include "launcher/launcher_window_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

// Keeps 16 bits of each coordinate, x in the low word and y in the high, so a negative coordinate
// such as -1 arrives as the word 0xFFFF.
uint32_t MakeLParam(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(x) & 0xFFFFu) | ((static_cast<uint32_t>(y) & 0xFFFFu) << 16);
}

struct HitCase {
  const char* name = nullptr;
  int32_t dx = 0;  // relative to the window's left
  int32_t dy = 0;  // relative to the window's top
  std::optional<launcher::LauncherHit> result;
};

// Window size for every hit test. The bands are the last two columns and rows: dx 1132 is in the
// right band, 1131 is not.
constexpr int32_t kWidth = 1134;
constexpr int32_t kHeight = 691;

// A point in both bands is bottom-right. Points left of or above the window give nullopt, except
// below the window, where the bottom band still wins.
const HitCase kHitCases[] = {
    {"corner of both bands", kWidth - 2, kHeight - 2, launcher::lhBottomRight},
    {"last pixel", kWidth - 1, kHeight - 1, launcher::lhBottomRight},
    {"right and bottom edge lines", kWidth, kHeight, launcher::lhBottomRight},
    {"right band, first column", kWidth - 2, 100, launcher::lhRight},
    {"right band, top row", kWidth - 1, 0, launcher::lhRight},
    {"bottom band, first row", 500, kHeight - 2, launcher::lhBottom},
    {"bottom band, left column", 0, kHeight - 1, launcher::lhBottom},
    {"just left of the right band", kWidth - 3, kHeight - 2, launcher::lhBottom},
    {"just above the bottom band", kWidth - 2, kHeight - 3, launcher::lhRight},
    {"inside both bands' neighbours", kWidth - 3, kHeight - 3, launcher::lhCaption},
    {"top-left pixel", 0, 0, launcher::lhCaption},
    {"over the picture", 400, 300, launcher::lhCaption},
    {"left of the window", -1, 300, std::nullopt},
    {"above the window", 400, -1, std::nullopt},
    {"above and left", -5, -5, std::nullopt},
    // The band rules have no outer bound of their own.
    {"right of the window", kWidth + 50, 300, launcher::lhRight},
    {"below the window", 400, kHeight + 50, launcher::lhBottom},
    {"below, left of the window", -10, kHeight + 50, launcher::lhBottom},
};

// Shifts every case to the given origin, so each answer must depend only on the offset from left
// and top.
void RunHitCases(int32_t left, int32_t top) {
  for (const HitCase& c : kHitCases) {
    SCOPED_TRACE(c.name);
    const int32_t x = left + c.dx;
    const int32_t y = top + c.dy;
    EXPECT_EQ(launcher::LauncherHitTest(x, y, left, top, kWidth, kHeight), c.result);
    // The same point as it arrives in the message.
    const tk::TPoint p = tk::PointFromLParam(MakeLParam(x, y));
    EXPECT_EQ(launcher::LauncherHitTest(p.x, p.y, left, top, kWidth, kHeight), c.result);
  }
}

TEST(LauncherHitTest, OnThePrimaryMonitor) {
  RunHitCases(393, 166);
}

TEST(LauncherHitTest, AtTheScreenOrigin) {
  RunHitCases(0, 0);
}

// Both origin coordinates are negative, so every point and its packed words are negative.
TEST(LauncherHitTest, LeftOfAndAboveThePrimaryMonitor) {
  RunHitCases(-1500, -900);
}

// The window spans the screen origin, so its points change sign inside the window.
TEST(LauncherHitTest, StraddlingThePrimaryMonitorsCorner) {
  RunHitCases(-600, -300);
}

struct FilterCase {
  const char* name;
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  bool ctrlDown;
  bool insideBrowser;
  bool setsHandled;
};

// Ctrl+N key-down is swallowed wherever it is aimed, with or without the auto-repeat bit 30, but
// not with bit 31 set or as a key-up, system key or character. Right presses, double clicks and
// context menus are swallowed only inside the browser.
constexpr intptr_t kKeyDownLParam = 0x00310001;  // scan code of N, repeat count 1

const FilterCase kFilterCases[] = {
    {"Ctrl+N", 0x0100, 0x4E, kKeyDownLParam, true, false, true},
    {"Ctrl+N aimed at the browser", 0x0100, 0x4E, kKeyDownLParam, true, true, true},
    {"Ctrl+N, auto-repeat", 0x0100, 0x4E, 0x40310001, true, false, true},
    {"N without Ctrl", 0x0100, 0x4E, kKeyDownLParam, false, false, false},
    {"Ctrl+M", 0x0100, 0x4D, kKeyDownLParam, true, false, false},
    {"Ctrl+n as a character code", 0x0100, 0x6E, kKeyDownLParam, true, false, false},
    {"Ctrl+N with bit 31 set", 0x0100, 0x4E,
     static_cast<intptr_t>(static_cast<int32_t>(0xC0310001u)), true, false, false},
    {"Ctrl+N released", 0x0101, 0x4E, static_cast<intptr_t>(static_cast<int32_t>(0xC0310001u)),
     true, false, false},
    {"Ctrl+N as a system key", 0x0104, 0x4E, kKeyDownLParam, true, false, false},
    {"Ctrl+N as a character", 0x0102, 0x0E, kKeyDownLParam, true, false, false},
    {"context menu in the browser", 0x007B, 0, 0, false, true, true},
    {"context menu elsewhere", 0x007B, 0, 0, false, false, false},
    {"non-client right press in the browser", 0x00A4, 0, 0, false, true, true},
    {"non-client right press elsewhere", 0x00A4, 0, 0, false, false, false},
    {"non-client right double click in the browser", 0x00A6, 0, 0, false, true, true},
    {"non-client right double click elsewhere", 0x00A6, 0, 0, false, false, false},
    {"right press in the browser", 0x0204, 0x0002, 0x00640032, false, true, true},
    {"right press elsewhere", 0x0204, 0x0002, 0x00640032, false, false, false},
    {"right double click in the browser", 0x0206, 0x0002, 0x00640032, false, true, true},
    {"right double click elsewhere", 0x0206, 0x0002, 0x00640032, false, false, false},
    {"right press with Ctrl and N's code", 0x0204, 0x4E, 0x00640032, true, true, true},
    {"right release in the browser", 0x0205, 0, 0x00640032, false, true, false},
    {"non-client right release in the browser", 0x00A5, 0, 0, false, true, false},
    {"left press in the browser", 0x0201, 0x0001, 0x00640032, false, true, false},
    {"mouse move in the browser", 0x0200, 0, 0x00640032, true, true, false},
};

TEST(LauncherFilterSetsHandled, Table) {
  for (const FilterCase& c : kFilterCases) {
    EXPECT_EQ(launcher::LauncherFilterSetsHandled(c.message, c.wParam, c.lParam, c.ctrlDown,
                                                  c.insideBrowser),
              c.setsHandled)
        << c.name;
  }
}

}  // namespace
