/*
 * Turns BMP bytes, PNG bytes and bitmap resources into 24-bit top-down pixels held by a TBitmap.
 * CheckDib and CheckBmp test every size and offset against the buffer before any pixel is read.
 * DecodeDib then copies 24-bit rows itself, or has GDI convert other formats into a DIB section.
 * 24-bit pictures, PNG pictures, copies and new sizes stay a packed DIB in memory until Handle
 * turns it into a section, after which the image is dropped. Each load and resize throws before
 * reaching Adopt, so a failure leaves the old picture in place.
 */
#include "toolkit/bitmap.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "toolkit/bmp_fields.h"
#include "toolkit/exception.h"
#include "toolkit/fault_points.h"
#include "toolkit/number_text.h"
#include "toolkit/png/png_decoder.h"

namespace tk {

namespace {

// Larger pictures are refused before any memory is reserved for them.
constexpr int32_t kMaxBitmapDimension = 16384;

// Values of the info header's compression field; only these four pass CheckDib.
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

// The negative height marks rows stored top-down, first row first, with one plane and no
// compression.
BITMAPINFO TopDown24(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Accepts 1 to 16384 pixels on each side; zero or negative sizes throw too, which is why SetSize
// handles 0 × 0 before calling here.
void CheckBitmapSize(int width, int height) {
  if (width <= 0 || height <= 0 || width > kMaxBitmapDimension || height > kMaxBitmapDimension) {
    throw Exception(L"Bitmap size " + DecimalText(width) + L" x " + DecimalText(height) +
                    L" is not supported");
  }
}

// The bytes of a top-down 24-bit picture's rows.
size_t RowBytes24(int width, int height) {
  // Both factors are widened to size_t before multiplying, so the product is not formed in int.
  return static_cast<size_t>(Bgr24Stride(width)) * static_cast<size_t>(height);
}

// Hands back the section's pixel pointer through bits; a null section or a null pointer throws
// EOutOfResources, so callers never receive either.
GdiObject<HBITMAP> CreateSection24(int width, int height, uint8_t*& bits) {
  CheckBitmapSize(width, height);
  BITMAPINFO info = TopDown24(width, height);
  void* raw = nullptr;
  GdiObject<HBITMAP> section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &raw, nullptr, 0));
  if (!section || raw == nullptr) throw EOutOfResources(L"Cannot create a bitmap");
  bits = static_cast<uint8_t*>(raw);
  return section;
}

// The checked parts of a BMP file, ready for GDI to convert.
struct BmpLayout {
  // Kept as 32-bit words so that it can be cast to BITMAPINFO for SetDIBits and read back as a
  // header.
  std::vector<uint32_t> info;  // header, masks and colour table, aligned
  // Counted from the start of the span given to CheckDib; CheckBmp moves it to count from the
  // file's start.
  size_t bitsOffset = 0;
  int32_t width = 0;
  int32_t height = 0;  // rows, always positive
};

// Checks a device-independent bitmap: the info header at the start of `dib`,
// then its masks and colour table, and its pixels at `bitsOffset` from the
// header's start, or right after the table when none is given (a packed DIB,
// as a bitmap resource stores it).
BmpLayout CheckDib(std::span<const uint8_t> dib, std::optional<uint32_t> bitsOffset) {
  // Four bytes are needed just to read the header size.
  if (dib.size() < 4) ThrowDamagedBmp(L"the header is cut off");
  const uint32_t headerSize = ReadBmpU32(dib, 0);
  // Header sizes under 40 bytes or over 1024 are refused, which also bounds the copy into info
  // below.
  if (headerSize < sizeof(BITMAPINFOHEADER) || headerSize > 1024) {
    ThrowDamagedBmp(L"unsupported header of " + DecimalText(headerSize) + L" bytes");
  }
  if (headerSize > dib.size()) ThrowDamagedBmp(L"the header is cut off");
  const auto width = static_cast<int32_t>(ReadBmpU32(dib, 4));
  const auto height = static_cast<int32_t>(ReadBmpU32(dib, 8));
  const uint16_t planes = ReadBmpU16(dib, 12);
  const uint16_t bpp = ReadBmpU16(dib, 14);
  const uint32_t compression = ReadBmpU32(dib, 16);
  const uint32_t sizeImage = ReadBmpU32(dib, 20);
  const uint32_t colorsUsed = ReadBmpU32(dib, 32);

  // INT32_MIN is refused because its negation does not fit an int32_t; a negative height otherwise
  // means top-down rows.
  if (width <= 0 || height == 0 || height == INT32_MIN) ThrowDamagedBmp(L"no picture size");
  const int32_t rows = height < 0 ? -height : height;
  CheckBitmapSize(width, rows);
  if (planes != 1) ThrowDamagedBmp(L"plane count " + DecimalText(planes));
  bool formatOk = false;
  switch (compression) {
    case kBiRgb:
      formatOk = bpp == 1 || bpp == 4 || bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32;
      break;
    // Run-length data is accepted only bottom-up, that is with a positive height.
    case kBiRle8:
      formatOk = bpp == 8 && height > 0;
      break;
    case kBiRle4:
      formatOk = bpp == 4 && height > 0;
      break;
    case kBiBitfields:
      formatOk = bpp == 16 || bpp == 32;
      break;
    default:
      break;
  }
  if (!formatOk) {
    ThrowDamagedBmp(L"unsupported format (" + DecimalText(bpp) + L" bits, compression " +
                    DecimalText(compression) + L")");
  }

  uint64_t tableBytes = 0;
  if (bpp <= 8) {
    // A table has at most 2^bpp entries of four bytes; a count of zero means the full table, e.g.
    // 8 bits gives 256 × 4 = 1024 bytes.
    const uint64_t maxColors = uint64_t{1} << bpp;
    if (colorsUsed > maxColors) ThrowDamagedBmp(L"colour table too long");
    tableBytes = (colorsUsed != 0 ? colorsUsed : maxColors) * 4;
  } else if (compression == kBiBitfields && headerSize == sizeof(BITMAPINFOHEADER)) {
    tableBytes = 12;  // the three masks follow the short header
  }
  // These sums are 64-bit, so a huge count cannot wrap around and slip past the length checks.
  const uint64_t infoBytes = headerSize + tableBytes;
  if (infoBytes > dib.size()) ThrowDamagedBmp(L"the colour table is cut off");
  // A packed DIB has no offset field, so its pixels are taken to start right after the table.
  const uint64_t pixelsAt = bitsOffset.value_or(infoBytes);
  if (pixelsAt < headerSize || pixelsAt >= dib.size()) {
    ThrowDamagedBmp(L"pixel data outside the file");
  }
  uint64_t pixelBytes = 0;
  // Compressed data is sized by the header's image size; raw rows are padded to four bytes, e.g.
  // width 10 at 24 bits gives (240 + 31) / 32 × 4 = 32 bytes per row.
  if (compression == kBiRle8 || compression == kBiRle4) {
    if (sizeImage == 0) ThrowDamagedBmp(L"compressed data without a size");
    pixelBytes = sizeImage;
  } else {
    pixelBytes = ((uint64_t{static_cast<uint32_t>(width)} * bpp + 31) / 32) * 4 *
                 static_cast<uint64_t>(rows);
  }
  if (pixelsAt + pixelBytes > dib.size()) ThrowDamagedBmp(L"the pixel data is cut off");

  BmpLayout layout;
  // Rounded up to whole words; memcpy fills infoBytes of them, and the zeroed tail left by resize
  // covers the rest.
  layout.info.resize((infoBytes + 3) / 4);
  std::memcpy(layout.info.data(), dib.data(), infoBytes);
  if (bpp > 8) {
    // A true-colour file may list colours it was drawn with; they mean nothing
    // here, and GDI is kept from reading such a list past what was checked.
    std::memset(reinterpret_cast<uint8_t*>(layout.info.data()) + 32, 0, 4);
  }
  layout.bitsOffset = pixelsAt;
  layout.width = width;
  layout.height = rows;
  return layout;
}

// A BMP file is a 14-byte file header, naming where the pixels are, in front
// of a DIB; the layout's offset is then from the file's start.
BmpLayout CheckBmp(std::span<const uint8_t> bytes) {
  constexpr size_t kFileHeader = 14;
  if (bytes.size() < kFileHeader + 4 || bytes[0] != 'B' || bytes[1] != 'M') {
    throw Exception(L"Bitmap data is not a BMP file");
  }
  const uint32_t offBits = ReadBmpU32(bytes, 10);
  if (offBits < kFileHeader) ThrowDamagedBmp(L"pixel data outside the file");
  // The file's offset is made relative to the DIB for the check, then moved back so that it counts
  // from the file's start.
  BmpLayout layout = CheckDib(bytes.subspan(kFileHeader), offBits - kFileHeader);
  layout.bitsOffset += kFileHeader;
  return layout;
}

// A packed DIB of a top-down 24-bit picture, black, with bits pointing at
// its rows.
std::vector<uint32_t> NewImage24(int width, int height, uint8_t*& bits) {
  // Checked first, so the resize below never sees a negative or oversized dimension.
  CheckBitmapSize(width, height);
  std::vector<uint32_t> image;
  try {
    // A failed allocation becomes the same out-of-resources error that a failed section raises.
    image.resize((sizeof(BITMAPINFOHEADER) + RowBytes24(width, height)) / 4);
  } catch (const std::bad_alloc&) {
    throw EOutOfResources(L"Cannot create a bitmap");
  }
  const BITMAPINFO info = TopDown24(width, height);
  std::memcpy(image.data(), &info.bmiHeader, sizeof(BITMAPINFOHEADER));
  // The rows follow the 40-byte header in one buffer, the packed-DIB shape that
  // CreateDIBPatternBrushPt reads.
  bits = reinterpret_cast<uint8_t*>(image.data()) + sizeof(BITMAPINFOHEADER);
  return image;
}

// A checked DIB's picture: pixels already 24 bits wide are copied row by row
// into an image; GDI converts any other into a section.
struct DecodedDib {
  GdiObject<HBITMAP> section;
  std::vector<uint32_t> image;
  uint8_t* bits = nullptr;
};

DecodedDib DecodeDib(std::span<const uint8_t> bytes, const BmpLayout& layout) {
  DecodedDib decoded;
  // The header is read from the aligned copy, not from the raw bytes.
  const auto& header = *reinterpret_cast<const BITMAPINFOHEADER*>(layout.info.data());
  // Uncompressed 24-bit data already has the target format, so only the row order may change and
  // GDI is not used.
  if (header.biBitCount == 24 && header.biCompression == BI_RGB) {
    decoded.image = NewImage24(layout.width, layout.height, decoded.bits);
    const auto stride = static_cast<size_t>(Bgr24Stride(layout.width));
    const bool bottomUp = header.biHeight > 0;
    for (int32_t y = 0; y < layout.height; ++y) {
      // Bottom-up data stores the last row first: with 3 rows, output row 0 comes from stored row
      // 2.
      const int32_t stored = bottomUp ? layout.height - 1 - y : y;
      std::memcpy(decoded.bits + stride * static_cast<size_t>(y),
                  bytes.data() + layout.bitsOffset + stride * static_cast<size_t>(stored), stride);
    }
    return decoded;
  }
  // Every other accepted format is converted by SetDIBits into a new top-down section.
  decoded.section = CreateSection24(layout.width, layout.height, decoded.bits);
  MemoryBitmapDc dc(nullptr);
  const auto* info = reinterpret_cast<const BITMAPINFO*>(layout.info.data());
  // The checked info, with its masks and table, describes the source bytes; a result of zero lines
  // means GDI could not convert them.
  if (SetDIBits(dc.Get(), decoded.section.Get(), 0, static_cast<UINT>(layout.height),
                bytes.data() + layout.bitsOffset, info, DIB_RGB_COLORS) == 0) {
    ThrowDamagedBmp(L"the pixel data cannot be decoded");
  }
  // Completes GDI's pending work so the section's bits hold the converted pixels before anyone
  // reads them.
  GdiFlush();
  return decoded;
}

}  // namespace

TBitmap::~TBitmap() = default;

void TBitmap::Adopt(GdiObject<HBITMAP> handle, std::vector<uint32_t> image, uint8_t* bits,
                    int width, int height) {
  handle_ = std::move(handle);
  image_ = std::move(image);  // a moved vector keeps its storage, so bits stays valid
  // With neither a section nor an image, the bitmap is empty: bits_ is null and both sides are
  // zero, whatever pointer was passed.
  bits_ = handle_ || !image_.empty() ? bits : nullptr;
  width_ = bits_ != nullptr ? width : 0;
  height_ = bits_ != nullptr ? height : 0;
  // Changed runs only after every field describes the new picture.
  Changed();
}

HBITMAP TBitmap::Handle() const {
  // The in-memory image becomes a section on first need; bits_ then points into the section and
  // the image is released, so this runs once per picture.
  if (!handle_ && !image_.empty()) {
    uint8_t* bits = nullptr;
    GdiObject<HBITMAP> section = CreateSection24(width_, height_, bits);
    // Both buffers hold top-down 24-bit rows of the same size, so one copy moves all of them.
    std::memcpy(bits, bits_, RowBytes24(width_, height_));
    handle_ = std::move(section);
    bits_ = bits;
    image_ = {};
  }
  return handle_.Get();
}

GdiObject<HBRUSH> TBitmap::MakePatternBrush() const {
  // With a section, the brush is made from it; otherwise the packed DIB is used directly and no
  // section is made.
  if (handle_) return GdiObject<HBRUSH>(CreatePatternBrush(handle_.Get()));
  if (!image_.empty())
    return GdiObject<HBRUSH>(CreateDIBPatternBrushPt(image_.data(), DIB_RGB_COLORS));
  return GdiObject<HBRUSH>();
}

void TBitmap::LoadFromResourceName(const std::wstring& name) {
  HMODULE module = GetModuleHandleW(nullptr);
  // A fault point lets tests make this lookup fail the way a missing resource does.
  if (FaultInjected(FaultPoint::fpResource, name)) {
    throw Exception(L"Bitmap resource " + name + L" not found");
  }
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  if (found == nullptr) {
    // With no RT_BITMAP of that name, the picture is looked for as a PNG stored as RCDATA.
    LoadPackedResource(module, name);
    return;
  }
  // A bitmap resource is a DIB without the file header: read straight out of
  // the resource, with no device bitmap in between.
  HGLOBAL data = LoadResource(module, found);
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  if (bytes == nullptr) throw Exception(L"Bitmap resource " + name + L" cannot be read");
  const std::span<const uint8_t> dib(static_cast<const uint8_t*>(bytes),
                                     SizeofResource(module, found));
  // Errors from checking or decoding are raised again with the resource's name; Adopt is reached
  // only when both succeed.
  try {
    const BmpLayout layout = CheckDib(dib, std::nullopt);
    DecodedDib decoded = DecodeDib(dib, layout);
    Adopt(std::move(decoded.section), std::move(decoded.image), decoded.bits, layout.width,
          layout.height);
  } catch (const Exception& error) {
    throw Exception(L"Bitmap resource " + name + L" cannot be read: " + error.Message());
  }
}

void TBitmap::LoadPackedResource(HMODULE module, const std::wstring& name) {
  HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  if (found == nullptr) throw Exception(L"Bitmap resource " + name + L" not found");
  HGLOBAL data = LoadResource(module, found);
  const void* bytes = data != nullptr ? LockResource(data) : nullptr;
  // RCDATA is read only when it starts with the PNG signature; anything else is reported as
  // unreadable.
  if (bytes == nullptr ||
      !IsPngSignature({static_cast<const uint8_t*>(bytes), SizeofResource(module, found)})) {
    throw Exception(L"Bitmap resource " + name + L" cannot be read");
  }
  try {
    LoadFromPngBytes({static_cast<const uint8_t*>(bytes), SizeofResource(module, found)});
  } catch (const Exception& error) {
    throw Exception(L"Bitmap resource " + name + L" cannot be read: " + error.Message());
  }
}

void TBitmap::LoadFromBmpBytes(std::span<const uint8_t> bytes) {
  // DecodeDib reads only within the bounds that CheckBmp has just proved.
  const BmpLayout layout = CheckBmp(bytes);
  DecodedDib decoded = DecodeDib(bytes, layout);
  Adopt(std::move(decoded.section), std::move(decoded.image), decoded.bits, layout.width,
        layout.height);
}

void TBitmap::LoadFromPngBytes(std::span<const uint8_t> bytes) {
  const PngImage image = DecodePng(bytes);
  // A picture with alpha is refused; its pixels are not blended over any colour.
  if (image.hasAlpha) {
    throw Exception(L"Bitmap data is a PNG picture with transparency, which a bitmap cannot hold");
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  uint8_t* bits = nullptr;
  // Kept as a packed DIB; no section is made until Handle is called.
  std::vector<uint32_t> pixels = NewImage24(width, height, bits);
  RgbaToBgr24(image.rgba, {bits, width, height, Bgr24Stride(width)});
  Adopt({}, std::move(pixels), bits, width, height);
}

void TBitmap::Assign(const TBitmap& source) {
  // Self-assignment copies nothing and only signals the change.
  if (&source == this) {
    Changed();
    return;
  }
  transparentColor_ = source.transparentColor_;
  if (source.Empty()) {
    Adopt({}, {}, nullptr, 0, 0);
    return;
  }
  // Drawing still pending on the source's section is completed so that the copy includes it.
  GdiFlush();
  uint8_t* bits = nullptr;
  // The copy is always a packed DIB, even when the source has a section.
  std::vector<uint32_t> image = NewImage24(source.width_, source.height_, bits);
  std::memcpy(bits, source.bits_, RowBytes24(source.width_, source.height_));
  Adopt({}, std::move(image), bits, source.width_, source.height_);
}

void TBitmap::SetSize(int width, int height) {
  // Only 0 × 0 empties; any other size with a side outside 1 to 16384 throws from NewImage24, e.g.
  // 0 × 5.
  if (width == 0 && height == 0) {
    Adopt({}, {}, nullptr, 0, 0);
    return;
  }
  uint8_t* bits = nullptr;
  std::vector<uint32_t> image = NewImage24(width, height, bits);
  Adopt({}, std::move(image), bits, width, height);
}

TColor TBitmap::TransparentColor() const {
  if (transparentColor_) return *transparentColor_;
  if (Empty()) return clNone;
  // Rows are top-down, so row height_ − 1 is the bottom one.
  return static_cast<TColor>(Pixel(0, height_ - 1));
}

TColorRef TBitmap::Pixel(int x, int y) const {
  // Coordinates outside the picture throw instead of reading outside the rows.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    throw Exception(L"Pixel " + DecimalText(x) + L", " + DecimalText(y) +
                    L" lies outside the bitmap");
  }
  GdiFlush();
  return Bgr24Pixel(Rows(), x, y);
}

ConstBgr24Rows TBitmap::Rows() const {
  GdiFlush();
  return {bits_, width_, height_, Bgr24Stride(width_)};
}

Bgr24Rows TBitmap::MutableRows() {
  GdiFlush();
  return {bits_, width_, height_, Bgr24Stride(width_)};
}

void TBitmap::Draw(TCanvas& canvas, int x, int y) const {
  if (Empty()) return;
  // The canvas's memory DC is built from Handle, so a picture held only as an image gets its
  // section here.
  TBitmapCanvas source(*this);
  BitBlt(canvas.Handle(), x, y, width_, height_, source.Handle(), 0, 0, SRCCOPY);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest) const {
  if (Empty()) return;
  TBitmapCanvas source(*this);
  // COLORONCOLOR drops the rows and columns it removes instead of blending them; the previous mode
  // is put back afterwards.
  int oldMode = SetStretchBltMode(canvas.Handle(), COLORONCOLOR);
  StretchBlt(canvas.Handle(), dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top,
             source.Handle(), 0, 0, width_, height_, SRCCOPY);
  SetStretchBltMode(canvas.Handle(), oldMode);
}

void TBitmap::DrawTransparent(TCanvas& canvas, const TRect& dest) const {
  if (Empty()) return;
  TBitmapCanvas source(*this);
  // Source pixels equal to the RGB value of TransparentColor are left out of the destination.
  TransparentBlt(canvas.Handle(), dest.left, dest.top, dest.right - dest.left,
                 dest.bottom - dest.top, source.Handle(), 0, 0, width_, height_,
                 ColorToRGB(TransparentColor()));
}

// The DC is built around the section that Handle makes when needed, so drawing on the canvas
// changes the bitmap itself.
TBitmapCanvas::TBitmapCanvas(const TBitmap& bitmap) : dc_(bitmap.Handle()) {
  SetHandle(dc_.Get());
}

TBitmapCanvas::~TBitmapCanvas() = default;

}  // namespace tk
