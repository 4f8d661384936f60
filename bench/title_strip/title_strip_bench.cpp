// One full painting of the game window's title strip, 1532 pixels wide, by
// the program's own window (the real start-up in this process, its panel's
// WM_PAINT with the tile loaded as each painting loads it), against one copy
// of the finished strip onto the same panel (title_strip_paint, for the
// record), and against the same cycle of a bare child window of the strip's
// size, a STATIC control of the system's (title_strip_vs_bare_window): what
// the system's invalidation, paint messages and screen update cost before any
// painting code runs.
//
//   title_strip_bench [--rounds N] [--calls N]   prints the figures as JSON lines

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/startup.h"
#include "bench/common/alternating.h"
#include "bench/common/count_options.h"
#include "bench/common/guarded_main.h"
#include "game/game_form.h"
#include "game/title_strip.h"
#include "tests/support/message_pump.h"
#include "toolkit/application.h"
#include "toolkit/dc_owners.h"
#include "toolkit/exception.h"
#include "toolkit/handle_owner.h"

namespace {

constexpr int kStripWidth = 1532;

// A 32-bit top-down bitmap selected into a memory DC, with its bits readable.
class MemoryStrip {
 public:
  MemoryStrip(int width, int height)
      : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.Reset(CreateDIBSection(dc_.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dc_ || !bitmap_ || bits == nullptr) {
      throw std::runtime_error("no memory bitmap for the strip");
    }
    bits_ = static_cast<const DWORD*>(bits);
    selected_.emplace(dc_.Get(), bitmap_.Get());
  }

  HDC Dc() const { return dc_.Get(); }
  // What the window shows now, copied in.
  std::vector<DWORD> ReadFrom(HWND window) {
    {
      tk::WindowDc source(window);
      BitBlt(dc_.Get(), 0, 0, width_, height_, source.Get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
    std::vector<DWORD> pixels(bits_, bits_ + static_cast<size_t>(width_) * height_);
    for (DWORD& pixel : pixels) pixel &= 0x00FFFFFFU;
    return pixels;
  }

 private:
  int width_;
  int height_;
  // Declared in the order they are made, so that the bitmap is deselected
  // before it goes and the DC goes last.
  tk::MemoryDc dc_;
  tk::GdiObject<HBITMAP> bitmap_;
  std::optional<tk::SelectedObject> selected_;
  const DWORD* bits_ = nullptr;
};

// The game window shown, sized so that its title panel is the strip's width.
HWND ShowStripOfWidth(int width) {
  Form2->Show();
  support::PumpPending();
  const int delta = width - Form2->Panel1->ClientWidth();
  Form2->SetBounds(0, 0, Form2->Width() + delta, Form2->Height());
  support::PumpPending();
  if (Form2->Panel1->ClientWidth() != width) {
    throw std::runtime_error("the title panel is " + std::to_string(Form2->Panel1->ClientWidth()) +
                             " pixels wide, not " + std::to_string(width));
  }
  return Form2->Panel1->Handle();
}

// Under Wine what a thread draws on a window reaches the screen when its
// queue next runs empty (or at the end of a paint after 50 ms without that),
// so each rival ends as a message loop would: with the queue run empty.
void PaintByTheWindow(HWND panel) {
  InvalidateRect(panel, nullptr, TRUE);
  UpdateWindow(panel);
  support::PumpPending();
}

void CopyFinished(HWND panel, HDC finished) {
  {
    tk::WindowDc dc(panel);
    BitBlt(dc.Get(), 0, 0, kStripWidth, game::kTitleStripHeight, finished, 0, 0, SRCCOPY);
  }
  support::PumpPending();
}

int Run(int argc, char** argv) {
  int rounds = 31;
  int calls = 20;
  bench::ReadCounts(argc, argv, 1, {{"--rounds", &rounds}, {"--calls", &calls}});

  tk::TApplication application(nullptr);
  tk::Application = &application;
  app::CreateWindows();
  const HWND panel = ShowStripOfWidth(kStripWidth);

  // The finished strip as the window painted it, the floor's source.
  PaintByTheWindow(panel);
  MemoryStrip finished(kStripWidth, game::kTitleStripHeight);
  const std::vector<DWORD> painted = finished.ReadFrom(panel);
  bool uniform = true;
  for (DWORD pixel : painted) uniform = uniform && pixel == painted.front();
  if (uniform) throw std::runtime_error("the title strip shows one colour: nothing was painted");

  // Below the title panel, over the browser's area, on the same window surface.
  const HWND bare =
      CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 2, 40, kStripWidth,
                      game::kTitleStripHeight, Form2->Handle(), nullptr, nullptr, nullptr);
  if (bare == nullptr) throw std::runtime_error("no bare window");
  SetWindowPos(bare, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  support::PumpPending();

  const std::vector<bench::Rival> rivals = {
      {"paint", [&] { PaintByTheWindow(panel); }},
      {"copy", [&] { CopyFinished(panel, finished.Dc()); }},
      {"bare", [&] { PaintByTheWindow(bare); }},
  };
  const auto times = bench::TimeAlternating(rivals, rounds, calls);
  DestroyWindow(bare);

  // Both rivals leave the panel showing the same strip.
  MemoryStrip check(kStripWidth, game::kTitleStripHeight);
  CopyFinished(panel, finished.Dc());
  const bool copySame = check.ReadFrom(panel) == painted;
  PaintByTheWindow(panel);
  const bool paintSame = check.ReadFrom(panel) == painted;
  if (!copySame || !paintSame) throw std::runtime_error("the rivals left different strips");

  // Under Wine a bare window's own paint cycle is several times the copy, so
  // the goal is set against it; the ratio to the copy is for the record.
  char extra[96];
  std::snprintf(extra, sizeof extra, "\"bare_window_paint_vs_copy\": %.4f",
                bench::MedianRatio(times, 2, 1));
  bench::PrintRatioFigure("title_strip_paint", times, 0, 1, calls, "", "", extra);
  bench::PrintRatioFigure("title_strip_vs_bare_window", times, 0, 2, calls, "<=", "1.30");
  tk::Application = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunGuarded("title_strip_bench", &Run, argc, argv);
}
