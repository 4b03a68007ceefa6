// The strip encoder: what libpng and zlib read back, the chunk layout, the
// filter chosen per row, and refusals.
#include "screenshot/png_encoder.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>

#include <random>
#include <string>
#include <vector>

#include "fixtures/png_reader.hpp"
#include "screenshot/png_filter.hpp"

namespace vellumio::screenshot {
namespace {

using platform::Image;
using testing::decode_png;
using testing::inflate_idat;
using testing::read_png_chunks;

Image random_image(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Image image{width, height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (auto& byte : image.rgba) byte = static_cast<std::uint8_t>(random());
  return image;
}

// Half noise, half the smooth areas and repeated rows of a desktop, so that
// rows pick different filters.
Image screen_like_image(int width, int height, unsigned seed) {
  Image image = random_image(width, height, seed);
  for (int y = 0; y < height; ++y) {
    if (y % 4 == 3) continue;
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x + y);
      p[3] = 255;
    }
  }
  return image;
}

// Bands of 40 rows in turn: flat; noise on the left half only; noise. The
// encoder deflates nearly-zero, middling and busy rows differently, and
// switches within a strip.
Image banded_image(int width, int height, unsigned seed) {
  Image image = random_image(width, height, seed);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = &image.rgba[static_cast<std::size_t>(y) * stride];
    switch ((y / 40) % 3) {
      case 0: std::fill(row, row + stride, static_cast<std::uint8_t>(y / 40)); break;
      case 1: std::fill(row + stride / 2, row + stride, 0); break;
      default: break;
    }
  }
  return image;
}

std::vector<std::uint8_t> encoded(const Image& image, unsigned strips) {
  auto png = encode_png_to_memory(image, strips);
  EXPECT_TRUE(png.ok()) << (png.ok() ? "" : png.error());
  return png.ok() ? png.value() : std::vector<std::uint8_t>{};
}

TEST(PngEncoderTest, DecodesToExactlyTheInputForAnyShapeAndStripCount) {
  for (int height : {1, 2, 7, 1080}) {
    for (int width : {1, 1921}) {
      for (unsigned strips : {0u, 1u, 3u, 8u}) {
        if (height == 1080 && width == 1921 && strips == 3)
          continue;  // the largest shape, twice is enough
        SCOPED_TRACE("width " + std::to_string(width) + " height " + std::to_string(height) +
                     " strips " + std::to_string(strips));
        for (const Image& image :
             {random_image(width, height, static_cast<unsigned>(height + width)),
              screen_like_image(width, height, 7), banded_image(width, height, 5)}) {
          std::string error;
          auto decoded = decode_png(encoded(image, strips), &error);
          ASSERT_EQ(error, "");
          EXPECT_EQ(decoded.width, width);
          EXPECT_EQ(decoded.height, height);
          EXPECT_TRUE(decoded.rgba == image.rgba);
        }
      }
    }
  }
}

TEST(PngEncoderTest, WritesOnlyHeaderOneIdatPerStripAndEndAsOneZlibStream) {
  const Image image = screen_like_image(33, 20, 3);
  for (unsigned strips : {1u, 6u, 20u, 50u}) {
    SCOPED_TRACE("strips " + std::to_string(strips));
    auto chunks = read_png_chunks(encoded(image, strips));
    ASSERT_TRUE(chunks);
    const std::size_t idat_count = std::min(strips, 20u);
    ASSERT_EQ(chunks->size(), idat_count + 2);
    EXPECT_EQ(chunks->front().type, "IHDR");
    EXPECT_EQ(chunks->back().type, "IEND");
    for (std::size_t i = 1; i + 1 < chunks->size(); ++i) EXPECT_EQ((*chunks)[i].type, "IDAT");
    for (const auto& chunk : *chunks) EXPECT_TRUE(chunk.crc_ok) << chunk.type;

    const std::vector<std::uint8_t> header = {0, 0, 0, 33, 0, 0, 0, 20, 8, 6, 0, 0, 0};
    EXPECT_EQ(chunks->front().data, header);
    EXPECT_TRUE(chunks->back().data.empty());
    // A fast level in the stream header, with valid check bits.
    EXPECT_EQ((*chunks)[1].data[0], 0x78);
    EXPECT_EQ((*chunks)[1].data[1], 0x5E);
    // zlib checks the combined Adler-32 at the end of the stream.
    auto rows = inflate_idat(*chunks);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->size(), 20u * (33 * 4 + 1));
  }
}

TEST(PngEncoderTest, EachRowGetsTheFilterThatFitsIt) {
  constexpr int kWidth = 16;
  constexpr std::size_t kStride = kWidth * 4;
  Image image = random_image(kWidth, 6, 11);
  auto row = [&](int y) { return &image.rgba[y * kStride]; };
  std::fill(row(1), row(1) + kStride, 200);     // one colour: Sub leaves one pixel
  std::copy(row(1), row(1) + kStride, row(2));  // the row above again: Up leaves nothing
  std::copy(row(3), row(3) + kStride, row(4));  // noise repeated: Up
  std::copy(row(4), row(4) + kStride, row(5));  // noise repeated but for a few bytes: Up
  row(5)[5] ^= 1;
  row(5)[kStride - 1] ^= 1;

  auto chunks = read_png_chunks(encoded(image, 1));
  ASSERT_TRUE(chunks);
  auto filtered = inflate_idat(*chunks);
  ASSERT_TRUE(filtered);
  // The first row has no row above; noise under other noise gets Sub.
  const int expected[] = {1, 1, 2, 1, 2, 2};
  for (int y = 0; y < 6; ++y) {
    EXPECT_EQ((*filtered)[y * (kStride + 1)], expected[y]) << "row " << y;
  }
  EXPECT_TRUE(decode_png(encoded(image, 1)).rgba == image.rgba);
}

// What a screenshot mostly shows: a gradient, a photo (smooth shapes with
// grain), lines of small glyphs and a flat window.
Image desktop_image(int width, int height) {
  Image image{width, height,
              std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  std::mt19937 random(3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      int rgb[3] = {29 + 139 * y / height, 53 + 165 * y / height, 87 + 133 * y / height};
      if (x > width / 10 && x < width * 4 / 10 && y > height / 8 && y < height / 2) {
        const double shape = std::sin(x / 7.0) * std::cos(y / 11.0) + std::sin((x + y) / 23.0);
        for (int c = 0; c < 3; ++c)
          rgb[c] = 120 + static_cast<int>(50 * shape) + c * 20 + static_cast<int>(random() % 9);
      } else if (x > width / 2 && x < width * 9 / 10 && y > height / 2 && y < height * 8 / 10) {
        rgb[0] = 241, rgb[1] = 250, rgb[2] = 238;
      } else if (x > width / 2 && (y / 12) % 3 == 0 && (y % 12) > 2 && (y % 12) < 10 &&
                 ((x * 7 + y * 3) / 5 + x / 6) % 3 == 0) {
        rgb[0] = rgb[1] = rgb[2] = 255;  // glyph strokes
      }
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::clamp(rgb[c], 0, 255));
      p[3] = 255;
    }
  }
  return image;
}

// A screenshot file stays near what libpng's defaults make of the same
// picture, whatever the strips (each starts without a dictionary).
TEST(PngEncoderTest, FilesAreAboutAsSmallAsLibpngDefaults) {
  const Image image = desktop_image(960, 540);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = 960;
  png.height = 540;
  png.format = PNG_FORMAT_RGBA;
  png_alloc_size_t libpng_size = 0;
  ASSERT_TRUE(png_image_write_get_memory_size(png, libpng_size, 0, image.rgba.data(), 0, nullptr));
  for (unsigned strips : {1u, 8u}) {
    const double ratio = double(encoded(image, strips).size()) / double(libpng_size);
    EXPECT_LE(ratio, 1.15) << strips << " strips, libpng " << libpng_size << " bytes";
  }
}

// The processor-specific chooser must pick exactly what the portable one
// picks, on every row length (vector blocks and their remainders) and on
// rows where either filter wins.
TEST(PngEncoderTest, TheFastFilterChoiceEqualsThePortableOne) {
  for (int width : {1, 3, 4, 5, 8, 17, 33, 100, 1921}) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Noise whose every other row repeats the one above but for one byte: Up wins there.
    Image near_repeats = random_image(width, 12, 5);
    for (int y = 1; y < 12; y += 2) {
      std::copy_n(&near_repeats.rgba[(y - 1) * stride], stride, &near_repeats.rgba[y * stride]);
      near_repeats.rgba[y * stride + stride / 2] ^= 1;
    }
    for (const Image& image : {random_image(width, 12, static_cast<unsigned>(width)),
                               screen_like_image(width, 12, 9), near_repeats}) {
      for (int y = 0; y < 12; ++y) {
        const std::uint8_t* row = &image.rgba[y * stride];
        const std::uint8_t* previous = y == 0 ? nullptr : row - stride;
        EXPECT_EQ(choose_row_filter(previous, row, stride),
                  choose_row_filter_portable(previous, row, stride))
            << "width " << width << " row " << y;
      }
    }
  }
}

// The fast chooser counts equal bytes in 8-bit lanes, emptied before 256
// blocks of 16 bytes fill one. Rows of 256 blocks and more where one filter
// wins by a few bytes, and every lane of its counter sees only equal bytes:
// a lane that wrapped would lose 256 of them and turn the choice.
TEST(PngEncoderTest, TheFastFilterChoiceEqualsThePortableOneOnLongEvenRows) {
  for (std::size_t width : {1025u, 1500u, 4000u}) {  // 256, 374 and 999 blocks
    const std::size_t size = width * 4;
    std::vector<std::uint8_t> row(size), previous(size);
    for (std::size_t i = 0; i < size; ++i) row[i] = static_cast<std::uint8_t>(0x40 + i % 4);

    // Up: the row above differs in three bytes of the first pixel; a bump in
    // the row (above too) costs Sub two bytes more.
    previous = row;
    row[100] = previous[100] = 0xEE;
    for (std::size_t k = 0; k < 3; ++k) previous[k] ^= 0x01;
    ASSERT_EQ(choose_row_filter_portable(previous.data(), row.data(), size), RowFilter::Up);
    EXPECT_EQ(choose_row_filter(previous.data(), row.data(), size), RowFilter::Up)
        << width << " pixels, Up by three bytes";

    // Sub: the even row leaves four bytes (the first pixel); the row above
    // differs in five, spread over the first blocks.
    row[100] = previous[100] = static_cast<std::uint8_t>(0x40);
    previous = row;
    for (std::size_t at : {20u, 37u, 54u, 71u, 88u}) previous[at] ^= 0x01;
    ASSERT_EQ(choose_row_filter_portable(previous.data(), row.data(), size), RowFilter::Sub);
    EXPECT_EQ(choose_row_filter(previous.data(), row.data(), size), RowFilter::Sub)
        << width << " pixels, Sub by one byte";
  }
}

// Lazy matching only where glyph-like pixels (short runs of non-zero
// filtered pixels) are at least one in 50; long runs (a photograph's grain)
// and zeros go to runs.
TEST(PngEncoderTest, OnlyRowsWithGlyphsAreDeflatedWithLazyMatching) {
  constexpr std::size_t kWidth = 200, kRows = 4;
  struct Case {
    const char* what;
    std::size_t run, every;  // non-zero runs of `run` pixels, one every `every` pixels
    bool runs;
  };
  const Case cases[] = {
      {"flat", 0, 1, true},
      {"grain across the row", kWidth, kWidth, true},
      {"grain on a third of the row, flat beside it", 67, kWidth, true},
      {"glyphs: 2 pixels in 10", 2, 10, false},
      {"strokes of 8 pixels, one in 50", 8, 100, false},
      {"runs of 9 pixels are no glyphs", 9, 100, true},
      {"a glyph of 3 pixels in 200", 3, kWidth, true},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> batch(kRows * (kWidth * 4 + 1), 0);
    for (std::size_t r = 0; r < kRows; ++r) {
      std::uint8_t* row = &batch[r * (kWidth * 4 + 1)];
      row[0] = 1;  // the filter type byte, never a pixel
      for (std::size_t x = 0; x < kWidth; ++x) {
        // Only the green byte: a pixel with one non-zero byte is non-zero.
        if (c.run > 0 && x % c.every < c.run) row[1 + x * 4 + 1] = 7;
      }
    }
    EXPECT_EQ(deflate_with_runs(batch.data(), kRows, kWidth), c.runs) << c.what;
  }
}

TEST(PngEncoderTest, RefusesImagesThatAreEmptyOrDoNotMatchTheirPixels) {
  const Image cases[] = {
      {0, 1, {}},
      {1, 0, {}},
      {-2, -2, std::vector<std::uint8_t>(16)},
      {2, 2, std::vector<std::uint8_t>(15)},
      {2, 2, std::vector<std::uint8_t>(17)},
  };
  for (const auto& image : cases) {
    auto png = encode_png_to_memory(image);
    EXPECT_FALSE(png.ok()) << image.width << "x" << image.height << " with " << image.rgba.size()
                           << " bytes";
  }
}

TEST(PngEncoderTest, StopsAtTheFirstFailedWriteWithItsText) {
  const Image image = random_image(64, 64, 5);
  int writes = 0;
  Status s = encode_png(
      image,
      [&](const std::uint8_t*, std::size_t) -> Status {
        return ++writes == 3 ? make_error("No space left on device") : Status{};
      },
      4);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "No space left on device");
  EXPECT_EQ(writes, 3);
}

}  // namespace
}  // namespace vellumio::screenshot
