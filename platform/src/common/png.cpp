/*
 * Writes and reads PNG files through libpng. SavePng16 expands 16-bit pixels to three bytes each,
 * taking the channel layout from the masks through Shift, Width and Widen, and hands them to
 * SavePngRgb, which writes 8-bit rows with or without alpha. LoadPngRgba uses libpng's simplified
 * interface and delivers RGBA whatever the file's own format.
 */
#include "platform/png.h"

#include <png.h>

#include <cstdio>

namespace platform {
namespace {

// For the mask 0x07E0 this gives 5 and Width gives 6. A zero mask gives 0 for both, and Widen then
// turns the channel into 0.
int Shift(std::uint32_t mask) {
  int n = 0;
  while (mask && !(mask & 1u)) {
    mask >>= 1;
    ++n;
  }
  return n;
}

int Width(std::uint32_t mask) {
  int n = 0;
  for (mask >>= Shift(mask); mask & 1u; mask >>= 1) ++n;
  return n;
}

// A channel of `bits` bits widened to 8 by repeating its high bits.
std::uint8_t Widen(std::uint32_t v, int bits) {
  if (bits <= 0) return 0;
  if (bits >= 8) return static_cast<std::uint8_t>(v >> (bits - 8));
  // For 5 bits, 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255, so full intensity stays
  // full; shifting alone would stop at 248.
  std::uint32_t out = v << (8 - bits);
  out |= out >> bits;
  if (bits < 4) out |= out >> (2 * bits);
  return static_cast<std::uint8_t>(out);
}

// Closes the file on every way out of SavePngRgb, including the libpng failures.
struct FileCloser {
  std::FILE* f;
  ~FileCloser() {
    if (f) std::fclose(f);
  }
};

}  // namespace

bool SavePngRgb(const std::string& path, const std::uint8_t* pixels, int width, int height,
                bool alpha) {
  if (width <= 0 || height <= 0) return false;
  FileCloser file{std::fopen(path.c_str(), "wb")};
  if (!file.f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this setjmp, so a failure in the calls below ends up
  // here, where its structures are freed.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are expected back to back without padding, so `pixels` must hold rowBytes times height
  // bytes.
  std::size_t rowBytes = static_cast<std::size_t>(width) * (alpha ? 4 : 3);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels + rowBytes * static_cast<std::size_t>(y)));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing brings out a write error still hidden in the buffer, such as a full disk; FileCloser
  // ignores the result of fclose.
  return std::fflush(file.f) == 0;
}

bool SavePng16(const std::string& path, const std::uint16_t* pixels, int width, int height,
               int pitchBytes, std::uint32_t redMask, std::uint32_t greenMask,
               std::uint32_t blueMask) {
  if (width <= 0 || height <= 0) return false;
  std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
  const int rs = Shift(redMask), gs = Shift(greenMask), bs = Shift(blueMask);
  const int rw = Width(redMask), gw = Width(greenMask), bw = Width(blueMask);
  for (int y = 0; y < height; ++y) {
    // The pitch counts bytes, not pixels, and may be larger than a row's pixels need, so the step
    // is taken on a byte pointer.
    const std::uint16_t* row =
        reinterpret_cast<const std::uint16_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                               static_cast<std::ptrdiff_t>(y) * pitchBytes);
    std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = row[x];
      out[x * 3] = Widen((p & redMask) >> rs, rw);
      out[x * 3 + 1] = Widen((p & greenMask) >> gs, gw);
      out[x * 3 + 2] = Widen((p & blueMask) >> bs, bw);
    }
  }
  return SavePngRgb(path, rgb.data(), width, height, false);
}

bool LoadPngRgba(const std::string& path, std::vector<std::uint8_t>* rgba, int* width,
                 int* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGBA;
  // The size depends on the format, which must therefore be set first. If reading then fails, the
  // vector has already been overwritten but width and height have not.
  rgba->assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgba->data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  return true;
}

}  // namespace platform
