// Turning the rows of an X image into RGBA with alpha 255.
#include "platform/gtk/pixel_layout.hpp"

#include <bit>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/facility_errors.hpp"

namespace vellumio::platform::gtk {
namespace {

struct Channel {
  int shift = 0;
  std::uint32_t max = 0;  // the mask shifted down

  explicit Channel(std::uint32_t mask) {
    if (mask == 0) return;
    shift = std::countr_zero(mask);
    max = mask >> shift;
  }
  bool contiguous() const { return max != 0 && (max & (max + 1)) == 0; }
  std::uint8_t of(std::uint32_t pixel) const {
    const std::uint32_t value = (pixel >> shift) & max;
    if (max == 255) return static_cast<std::uint8_t>(value);
    return static_cast<std::uint8_t>((value * 255 + max / 2) / max);
  }
};

std::uint32_t read_pixel(const std::uint8_t* p, int bytes, bool msb_first) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) {
    const int index = msb_first ? i : bytes - 1 - i;
    value = (value << 8) | p[index];
  }
  return value;
}

}  // namespace

Result<std::vector<std::uint8_t>> to_rgba(const PixelLayout& layout, const std::uint8_t* rows,
                                          int bytes_per_line, int width, int height) {
  const int bpp = layout.bits_per_pixel;
  if (bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return make_error("unsupported screen format: " + std::to_string(bpp) + " bits per pixel");
  }
  const Channel red(layout.red_mask), green(layout.green_mask), blue(layout.blue_mask);
  if (!red.contiguous() || !green.contiguous() || !blue.contiguous()) {
    return make_error("unsupported screen format: not a true-colour visual");
  }
  if (width <= 0 || height <= 0) return make_error(errors::empty_capture_area());
  const int bytes = bpp / 8;
  if (bytes_per_line < width * bytes)
    return make_error("the captured image is shorter than its rows");

  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) *
                                 static_cast<std::size_t>(height) * 4);
  std::uint8_t* out = rgba.data();
  // The usual 32-bit visual of every X server today, done without the
  // general path's per-byte loop.
  const bool common = std::endian::native == std::endian::little && bpp == 32 &&
                      !layout.most_significant_byte_first && layout.red_mask == 0xff0000 &&
                      layout.green_mask == 0x00ff00 && layout.blue_mask == 0x0000ff;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in =
        rows + static_cast<std::size_t>(y) * static_cast<std::size_t>(bytes_per_line);
    if (common) {
      // Whole pixels as words: the compiler turns this into a few vector
      // shuffles, where the byte form stays a byte loop.
      for (int x = 0; x < width; ++x, in += 4, out += 4) {
        std::uint32_t pixel;  // B, G, R, X in memory
        std::memcpy(&pixel, in, 4);
        pixel =
            (pixel & 0x0000ff00u) | ((pixel >> 16) & 0xffu) | ((pixel & 0xffu) << 16) | 0xff000000u;
        std::memcpy(out, &pixel, 4);  // R, G, B, 255
      }
      continue;
    }
    for (int x = 0; x < width; ++x, in += bytes, out += 4) {
      const std::uint32_t pixel = read_pixel(in, bytes, layout.most_significant_byte_first);
      out[0] = red.of(pixel);
      out[1] = green.of(pixel);
      out[2] = blue.of(pixel);
      out[3] = 255;
    }
  }
  return rgba;
}

}  // namespace vellumio::platform::gtk
