// Decoding of one PNG file by our reader against libpng (the same RGBA out)
// and against zlib's inflate of the file's image data alone.
//
//   png_bench FILE [--rounds N] [--calls N]   prints the figures as JSON lines
//   png_bench FILE --only ours|libpng|inflate  one more decode by one of them, for
//                                             callgrind (less --only setup)

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/common/alternating.h"
#include "bench/common/guarded_main.h"
#include "toolkit/png/png_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file into memory; a file that cannot be opened throws rather than giving an
// empty buffer.
Bytes ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(std::string("cannot read ") + path);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Big-endian, as PNG chunk lengths are stored: bytes 00 00 00 0D give 13.
uint32_t ReadU32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The concatenated IDAT data and the size of the inflated scanlines.
struct ImageData {
  Bytes compressed;
  size_t inflatedSize = 0;
};

// Walks the chunks after the 8-byte signature. Each chunk is a 4-byte length, a 4-byte type, the
// data and a 4-byte CRC, so the next one begins 12 + length further on: a 13-byte chunk at offset
// 8 moves pos to 33. IDAT data is appended in file order.
ImageData ExtractImageData(const Bytes& file, const tk::PngImage& image) {
  ImageData data;
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t length = ReadU32(&file[pos]);
    if (std::memcmp(&file[pos + 4], "IDAT", 4) == 0) {
      data.compressed.insert(data.compressed.end(), file.begin() + long(pos) + 8,
                             file.begin() + long(pos) + 8 + length);
    }
    pos += 12 + size_t{length};
  }
  // Enough room for any depth; inflate stops at the stream's end anyway.
  data.inflatedSize = size_t{image.height} * (1 + size_t{image.width} * 8);
  return data;
}

// One-shot inflate with Z_FINISH into the caller's buffer, which must hold the whole output, or rc
// is not Z_STREAM_END and it throws. inflateEnd runs before the check, so the stream is freed
// either way. Returns the bytes produced.
size_t InflateAll(const ImageData& data, Bytes& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw std::runtime_error("inflateInit failed");
  stream.next_in = const_cast<Bytes::value_type*>(data.compressed.data());
  stream.avail_in = static_cast<uInt>(data.compressed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&stream, Z_FINISH);
  const size_t produced = out.size() - stream.avail_out;
  inflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("inflate did not reach the stream's end");
  return produced;
}

struct MemoryReader {
  const Bytes* file;
  size_t pos;
};

// libpng's read callback. A read past the end goes to png_error, which jumps back to the setjmp in
// DecodeWithLibpng rather than returning.
void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->file->size() - reader->pos < count) png_error(png, "read past the end");
  std::memcpy(out, reader->file->data() + reader->pos, count);
  reader->pos += count;
}

// libpng asked for what our reader gives: 8-bit RGBA, straight alpha.
tk::PngImage DecodeWithLibpng(const Bytes& file) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  tk::PngImage image;
  std::vector<png_bytep> rows;
  // Any libpng error after this point lands here: the structs are destroyed and the failure
  // becomes an ordinary exception for RunGuarded.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error("libpng cannot decode the file");
  }
  MemoryReader reader{&file, 0};
  png_set_read_fn(png, &reader, ReadFromMemory);
  png_read_info(png, info);
  // Expands palette, low-depth grey and tRNS to 8-bit channels, then strips 16-bit, widens grey
  // and adds an opaque alpha where none exists, so every input ends as 4 bytes per pixel.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  // Must follow the transformations so the info reflects them before rows are laid out.
  png_read_update_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.rgba.resize(size_t{image.width} * image.height * 4);
  rows.resize(image.height);
  // Each row points into rgba, width * 4 bytes after the previous one; interlace handling lets
  // png_read_image fill them fully.
  for (uint32_t y = 0; y < image.height; ++y) rows[y] = &image.rgba[size_t{y} * image.width * 4];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

// Returns 2 for a missing file. Options are read in pairs from argv[2] on, and a trailing flag
// without a value is ignored. The defaults are 31 rounds of 10 calls.
int Run(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE [--rounds N] [--calls N] [--only WHICH]\n", argv[0]);
    return 2;
  }
  int rounds = 31;
  int calls = 10;
  std::string only;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--rounds") {
      rounds = std::atoi(argv[i + 1]);
    } else if (flag == "--calls") {
      calls = std::atoi(argv[i + 1]);
    } else if (flag == "--only") {
      only = argv[i + 1];
    } else {
      throw std::runtime_error("unknown option " + flag);
    }
  }
  if (rounds < 1 || calls < 1) throw std::runtime_error("rounds and calls must be positive");

  const Bytes file = ReadFile(argv[1]);
  // The image data alone, for the inflate rival (outside what is measured).
  const tk::PngImage ours = tk::DecodePng(file);
  // Our decode runs first because the buffer size needs the image's width and height.
  const ImageData data = ExtractImageData(file, ours);
  Bytes inflated(data.inflatedSize);

  // Each rival folds one byte of its result into this volatile, so the work it does is used.
  volatile uint8_t sink = 0;
  const std::vector<bench::Rival> rivals = {
      {"ours", [&] { sink = sink + tk::DecodePng(file).rgba.back(); }},
      {"libpng", [&] { sink = sink + DecodeWithLibpng(file).rgba.back(); }},
      {"inflate", [&] { sink = sink + uint8_t(InflateAll(data, inflated)); }},
  };
  // Stops after setup alone, giving a baseline to subtract from the single-rival profiles.
  if (only == "setup") return 0;
  if (!only.empty()) {
    for (const bench::Rival& rival : rivals) {
      if (rival.name == only) {
        rival.run();
        return 0;
      }
    }
    throw std::runtime_error("no rival named " + only);
  }

  // Timing only counts if both readers give identical pixels; otherwise the run exits with status
  // 1.
  const tk::PngImage theirs = DecodeWithLibpng(file);
  if (ours.width != theirs.width || ours.height != theirs.height || ours.rgba != theirs.rgba) {
    std::fprintf(stderr, "%s: our reader and libpng decode different pixels\n", argv[1]);
    return 1;
  }
  if (InflateAll(data, inflated) == 0) throw std::runtime_error("no image data");
  const auto times = bench::TimeAlternating(rivals, rounds, calls);
  // Indices follow rivals: 0 is ours, 1 libpng, 2 inflate. Only the libpng ratio has a goal.
  bench::PrintRatioFigure("png_vs_libpng", times, 0, 1, calls, "<=", "1.00");
  bench::PrintRatioFigure("png_vs_inflate", times, 0, 2, calls, "", "");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunGuarded("png_bench", &Run, argc, argv);
}
