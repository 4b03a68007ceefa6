// PNG row filters and the choice among them.
#include "screenshot/png_filter.hpp"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumio::screenshot {
namespace {

constexpr std::size_t kBytesPerPixel = 4;
// deflate_with_runs: the longest run of non-zero pixels that counts as
// glyph-like, and lazy matching from one glyph-like pixel in this many.
constexpr std::size_t kGlyphRunPixels = 8;
constexpr std::size_t kLazyFromOneIn = 50;

}  // namespace

void filter_row(RowFilter filter, const std::uint8_t* previous, const std::uint8_t* row,
                std::size_t size, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(filter);
  std::uint8_t* o = out + 1;
  const std::size_t head = size < kBytesPerPixel ? size : kBytesPerPixel;
  switch (filter) {
    case RowFilter::Sub:
      for (std::size_t i = 0; i < head; ++i) o[i] = row[i];
      for (std::size_t i = kBytesPerPixel; i < size; ++i)
        o[i] = static_cast<std::uint8_t>(row[i] - row[i - kBytesPerPixel]);
      break;
    case RowFilter::Up:
      if (!previous) {
        for (std::size_t i = 0; i < size; ++i) o[i] = row[i];
      } else {
        for (std::size_t i = 0; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
      }
      break;
  }
}

RowFilter choose_row_filter_portable(const std::uint8_t* previous, const std::uint8_t* row,
                                     std::size_t size) {
  if (!previous) return RowFilter::Sub;
  // Non-zero bytes each filter would leave; the first pixel has nothing on
  // its left, so Sub leaves it as it is.
  std::size_t sub = 0, up = 0;
  const std::size_t head = size < kBytesPerPixel ? size : kBytesPerPixel;
  for (std::size_t i = 0; i < head; ++i) {
    sub += row[i] != 0;
    up += row[i] != previous[i];
  }
  for (std::size_t i = head; i < size; ++i) {
    sub += row[i] != row[i - kBytesPerPixel];
    up += row[i] != previous[i];
  }
  return up < sub ? RowFilter::Up : RowFilter::Sub;
}

#if defined(__SSE2__)

// 16 bytes at a time: the byte comparisons count equal bytes into 8-bit
// lanes, summed before a lane can overflow. Every x86-64 processor has SSE2.
RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row,
                            std::size_t size) {
  if (!previous || size < kBytesPerPixel + 16) {
    return choose_row_filter_portable(previous, row, size);
  }
  const __m128i zero = _mm_setzero_si128();
  __m128i sub_total = zero, up_total = zero;  // equal bytes, two 64-bit halves each
  std::size_t i = kBytesPerPixel;
  while (i + 16 <= size) {
    __m128i sub_lanes = zero, up_lanes = zero;
    for (int block = 0; block < 255 && i + 16 <= size; ++block, i += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i - kBytesPerPixel));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(previous + i));
      // An equal byte compares as 0xFF: subtracting it adds one.
      sub_lanes = _mm_sub_epi8(sub_lanes, _mm_cmpeq_epi8(x, a));
      up_lanes = _mm_sub_epi8(up_lanes, _mm_cmpeq_epi8(x, b));
    }
    sub_total = _mm_add_epi64(sub_total, _mm_sad_epu8(sub_lanes, zero));
    up_total = _mm_add_epi64(up_total, _mm_sad_epu8(up_lanes, zero));
  }
  auto sum = [](__m128i v) {
    return static_cast<std::size_t>(_mm_cvtsi128_si32(v)) +
           static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(v, 8)));
  };
  // Counted as non-zero: the first pixel against nothing, the rest against
  // their neighbours; the tail byte by byte.
  std::size_t sub = (i - kBytesPerPixel) - sum(sub_total),
              up = (i - kBytesPerPixel) - sum(up_total);
  for (std::size_t k = 0; k < kBytesPerPixel; ++k) {
    sub += row[k] != 0;
    up += row[k] != previous[k];
  }
  for (; i < size; ++i) {
    sub += row[i] != row[i - kBytesPerPixel];
    up += row[i] != previous[i];
  }
  return up < sub ? RowFilter::Up : RowFilter::Sub;
}

#else

RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row,
                            std::size_t size) {
  return choose_row_filter_portable(previous, row, size);
}

#endif

bool deflate_with_runs(const std::uint8_t* filtered, std::size_t rows, std::size_t width) {
  std::size_t glyph_like = 0;
  auto end_run = [&glyph_like](std::size_t run) {
    if (run <= kGlyphRunPixels) glyph_like += run;
  };
  for (std::size_t r = 0; r < rows; ++r) {
    // Past the filter type byte, one 32-bit word a pixel.
    const std::uint8_t* pixel = filtered + r * (width * kBytesPerPixel + 1) + 1;
    std::size_t run = 0;
    for (std::size_t x = 0; x < width; ++x, pixel += kBytesPerPixel) {
      std::uint32_t word;
      std::memcpy(&word, pixel, sizeof word);
      if (word != 0) {
        ++run;
      } else if (run != 0) {
        end_run(run);
        run = 0;
      }
    }
    end_run(run);
  }
  return glyph_like * kLazyFromOneIn < rows * width;
}

void filter_row_adaptively(const std::uint8_t* previous, const std::uint8_t* row, std::size_t size,
                           std::uint8_t* out) {
  filter_row(choose_row_filter(previous, row, size), previous, row, size, out);
}

}  // namespace vellumio::screenshot
