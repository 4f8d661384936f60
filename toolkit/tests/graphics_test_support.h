#pragma once
// Helpers of the picture tests that run under Wine: BMP and PNG files made in
// memory, a top-level form built in code, pixels read from the screen, and a
// resource set for layouts.

#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/dc_owners.h"
#include "toolkit/exception.h"
#include "toolkit/forms.h"
#include "toolkit/layout_binder.h"
#include "toolkit/layout_parser.h"

namespace tk::test_support {

inline void PutU16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}

inline void PutU32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

using PixelFn = std::function<COLORREF(int x, int y)>;

// A whole 24-bit BMP file; rows stored bottom-up unless topDown.
inline std::vector<uint8_t> MakeBmp24(int width, int height, const PixelFn& pixel,
                                      bool topDown = false) {
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3U;
  const uint32_t offBits = 14 + 40;
  std::vector<uint8_t> out(offBits + stride * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<uint32_t>(out.size()));
  PutU32(out, 10, offBits);
  PutU32(out, 14, 40);
  PutU32(out, 18, static_cast<uint32_t>(width));
  PutU32(out, 22, static_cast<uint32_t>(topDown ? -height : height));
  PutU16(out, 26, 1);
  PutU16(out, 28, 24);
  for (int y = 0; y < height; ++y) {
    const int fileRow = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      COLORREF c = pixel(x, y);
      size_t at = offBits + fileRow * stride + x * 3;
      out[at] = GetBValue(c);
      out[at + 1] = GetGValue(c);
      out[at + 2] = GetRValue(c);
    }
  }
  return out;
}

inline std::vector<uint8_t> MakeSolidBmp24(int width, int height, COLORREF colour) {
  return MakeBmp24(width, height, [colour](int, int) { return colour; });
}

// An 8-bit palettized BMP: pixel (x, y) takes palette entry index(x, y).
inline std::vector<uint8_t> MakeBmp8(int width, int height, const std::vector<COLORREF>& palette,
                                     const std::function<uint8_t(int, int)>& index) {
  const uint32_t stride = (static_cast<uint32_t>(width) + 3) & ~3U;
  const auto tableBytes = static_cast<uint32_t>(palette.size() * 4);
  const uint32_t offBits = 14 + 40 + tableBytes;
  std::vector<uint8_t> out(offBits + stride * height, 0);
  out[0] = 'B';
  out[1] = 'M';
  PutU32(out, 2, static_cast<uint32_t>(out.size()));
  PutU32(out, 10, offBits);
  PutU32(out, 14, 40);
  PutU32(out, 18, static_cast<uint32_t>(width));
  PutU32(out, 22, static_cast<uint32_t>(height));
  PutU16(out, 26, 1);
  PutU16(out, 28, 8);
  PutU32(out, 46, static_cast<uint32_t>(palette.size()));
  for (size_t i = 0; i < palette.size(); ++i) {
    out[54 + i * 4] = GetBValue(palette[i]);
    out[54 + i * 4 + 1] = GetGValue(palette[i]);
    out[54 + i * 4 + 2] = GetRValue(palette[i]);
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) out[offBits + (height - 1 - y) * stride + x] = index(x, y);
  }
  return out;
}

struct Rgba {
  uint8_t r, g, b, a;
};

// A whole PNG file of 8-bit RGBA pixels, rows top-down.
inline std::vector<uint8_t> MakePng(int width, int height,
                                    const std::function<Rgba(int x, int y)>& pixel) {
  std::vector<uint8_t> raw;
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      Rgba p = pixel(x, y);
      raw.insert(raw.end(), {p.r, p.g, p.b, p.a});
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) !=
      Z_OK) {
    throw Exception(L"test PNG cannot be compressed");
  }
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&out](const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> head(8);
    const auto length = static_cast<uint32_t>(data.size());
    for (int i = 0; i < 4; ++i) head[i] = static_cast<uint8_t>(length >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<uint8_t>(type[i]);
    out.insert(out.end(), head.begin(), head.end());
    out.insert(out.end(), data.begin(), data.end());
    uLong crc = crc32(0, head.data() + 4, 4);
    if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
  };
  std::vector<uint8_t> ihdr(13, 0);
  for (int i = 0; i < 4; ++i) ihdr[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
  for (int i = 0; i < 4; ++i) ihdr[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  ihdr[8] = 8;  // bit depth
  ihdr[9] = 6;  // RGBA
  chunk("IHDR", ihdr);
  chunk("IDAT", packed);
  chunk("IEND", {});
  return out;
}

// Named pictures for layouts built in a test.
class MemoryResources : public ResourceSource {
 public:
  void Add(const std::wstring& name, std::vector<uint8_t> bytes) {
    items_[name] = std::move(bytes);
  }
  std::span<const uint8_t> Load(const std::wstring& name) const override {
    auto it = items_.find(name);
    if (it == items_.end()) throw Exception(L"Resource " + name + L" not found");
    return it->second;
  }

 private:
  std::map<std::wstring, std::vector<uint8_t>> items_;
};

// Hands what was drawn to the screen: drawing outside the paint cycle
// reaches it only when the thread looks for messages, and a look for a
// message that never comes does that without running any.
inline void FlushDrawing() {
  GdiFlush();
  MSG msg;
  PeekMessageW(&msg, nullptr, WM_APP + 0x3FFF, WM_APP + 0x3FFF, PM_NOREMOVE);
}

// The colour on the screen at a point, read through the screen's device
// context (a window's own DC reads nothing back under Wine).
inline COLORREF ScreenPixel(POINT screen) {
  FlushDrawing();
  const WindowDc dc(nullptr);
  return GetPixel(dc.Get(), screen.x, screen.y);
}

// A borderless top-level form built in code, shown on top of everything at a
// corner of the screen that the other tests leave alone.
class ScreenForm : public TForm {
 public:
  ScreenForm(int width, int height, TColor color) : TForm(nullptr) {
    BorderStyle = bsNone;
    SetColor(color);
    SetBounds(kLeft, kTop, width, height);
    CreateHandleTree();
    Show();
    SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    UpdateWindow(Handle());
  }

  // Builds children from a layout object, as a form class's constructor does.
  void Load(const LayoutObject& layout, LayoutBinder& binder, const ResourceSource& resources) {
    LoadLayout(layout, binder, resources);
  }

  // Paints whatever is invalid now, the graphic children included.
  void PaintNow() { UpdateWindow(Handle()); }

  static constexpr int kLeft = 1400;
  static constexpr int kTop = 700;
};

// One form for a whole suite (hiding a window costs Wine about two seconds
// without a window manager); each test's controls are freed after it and
// the form is painted clean before the next.
class ScreenFormTest : public ::testing::Test {
 public:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 100;
  static constexpr TColor kColor = static_cast<TColor>(RGB(0, 0, 255));

 protected:
  static void SetUpTestSuite() { form_ = std::make_unique<ScreenForm>(kWidth, kHeight, kColor); }
  static void TearDownTestSuite() { form_.reset(); }
  void SetUp() override { form_->Repaint(); }
  void TearDown() override {
    owned_.clear();
    form_->Repaint();
  }

  template <typename T>
  T* Add(int left, int top, int width, int height) {
    auto control = std::make_unique<T>(nullptr);
    T* raw = control.get();
    owned_.push_back(std::move(control));
    raw->SetParent(form_.get());
    raw->SetBounds(left, top, width, height);
    return raw;
  }

  // A pixel of a control as the screen shows it, after any pending paint.
  COLORREF At(const TControl& control, int x, int y) {
    form_->PaintNow();
    const TPoint screen = control.ClientToScreen(TPoint{x, y});
    return ScreenPixel(POINT{screen.x, screen.y});
  }

  static inline std::unique_ptr<ScreenForm> form_;
  std::vector<std::unique_ptr<TControl>> owned_;
};

// Client coordinates of a control's parent as a mouse message's LPARAM.
inline LPARAM PointParam(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<int16_t>(x)),
                    static_cast<WORD>(static_cast<int16_t>(y)));
}

}  // namespace tk::test_support
