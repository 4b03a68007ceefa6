// The heuristic runs over every byte of a screen five times and is most of
// the filter cost: on x86-64 it works on 16 bytes at once (SSE2, which every
// such processor has); elsewhere the loops are written without branches on
// the pixel data so that the compiler can vectorise them.
#include "screenshot/png_filter.hpp"

#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumio::screenshot {
namespace {

constexpr std::size_t kBytesPerPixel = 4;

inline int paeth(int a, int b, int c) {
  const int pa = std::abs(b - c);
  const int pb = std::abs(a - c);
  const int pc = std::abs(a + b - 2 * c);
  const int b_or_c = pb <= pc ? b : c;
  return (pa <= pb && pa <= pc) ? a : b_or_c;
}

// |v| of a filtered byte read as signed: the smaller of v and -v (mod 256),
// which vectorises as a byte minimum.
inline unsigned magnitude(std::uint8_t v) {
  const std::uint8_t negated = static_cast<std::uint8_t>(-v);
  return v < negated ? v : negated;
}

}  // namespace

void filter_row(RowFilter filter, const std::uint8_t* previous, const std::uint8_t* row,
                std::size_t size, std::uint8_t* out) {
  out[0] = static_cast<std::uint8_t>(filter);
  std::uint8_t* o = out + 1;
  const std::size_t head = size < kBytesPerPixel ? size : kBytesPerPixel;
  switch (filter) {
    case RowFilter::None:
      for (std::size_t i = 0; i < size; ++i) o[i] = row[i];
      break;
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
    case RowFilter::Average:
      if (!previous) {
        for (std::size_t i = 0; i < head; ++i) o[i] = row[i];
        for (std::size_t i = kBytesPerPixel; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - (row[i - kBytesPerPixel] >> 1));
      } else {
        for (std::size_t i = 0; i < head; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - (previous[i] >> 1));
        for (std::size_t i = kBytesPerPixel; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - ((row[i - kBytesPerPixel] + previous[i]) >> 1));
      }
      break;
    case RowFilter::Paeth:
      if (!previous) {
        // Above and above-left are zero: Paeth predicts the left byte.
        for (std::size_t i = 0; i < head; ++i) o[i] = row[i];
        for (std::size_t i = kBytesPerPixel; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - row[i - kBytesPerPixel]);
      } else {
        for (std::size_t i = 0; i < head; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
        for (std::size_t i = kBytesPerPixel; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(
              row[i] - paeth(row[i - kBytesPerPixel], previous[i], previous[i - kBytesPerPixel]));
      }
      break;
  }
}

RowFilter choose_row_filter_portable(const std::uint8_t* previous, const std::uint8_t* row,
                                     std::size_t size) {
  unsigned long sums[5] = {0, 0, 0, 0, 0};
  const std::size_t head = size < kBytesPerPixel ? size : kBytesPerPixel;
  for (std::size_t i = 0; i < head; ++i) {
    const int b = previous ? previous[i] : 0;
    sums[0] += magnitude(row[i]);
    sums[1] += magnitude(row[i]);
    sums[2] += magnitude(static_cast<std::uint8_t>(row[i] - b));
    sums[3] += magnitude(static_cast<std::uint8_t>(row[i] - (b >> 1)));
    sums[4] += magnitude(static_cast<std::uint8_t>(row[i] - b));
  }
  if (previous) {
    unsigned long none = 0, sub = 0, up = 0, average = 0, paeth_sum = 0;
    for (std::size_t i = kBytesPerPixel; i < size; ++i) {
      const int x = row[i], a = row[i - kBytesPerPixel], b = previous[i],
                c = previous[i - kBytesPerPixel];
      none += magnitude(static_cast<std::uint8_t>(x));
      sub += magnitude(static_cast<std::uint8_t>(x - a));
      up += magnitude(static_cast<std::uint8_t>(x - b));
      average += magnitude(static_cast<std::uint8_t>(x - ((a + b) >> 1)));
      paeth_sum += magnitude(static_cast<std::uint8_t>(x - paeth(a, b, c)));
    }
    sums[0] += none;
    sums[1] += sub;
    sums[2] += up;
    sums[3] += average;
    sums[4] += paeth_sum;
  } else {
    unsigned long none = 0, sub = 0, average = 0;
    for (std::size_t i = kBytesPerPixel; i < size; ++i) {
      const int x = row[i], a = row[i - kBytesPerPixel];
      none += magnitude(static_cast<std::uint8_t>(x));
      sub += magnitude(static_cast<std::uint8_t>(x - a));
      average += magnitude(static_cast<std::uint8_t>(x - (a >> 1)));
    }
    sums[0] += none;
    sums[1] += sub;
    sums[2] += none;
    sums[3] += average;
    sums[4] += sub;
  }
  std::size_t best = 0;
  for (std::size_t f = 1; f < 5; ++f) {
    if (sums[f] < sums[best]) best = f;
  }
  return static_cast<RowFilter>(best);
}

#if defined(__SSE2__)

namespace {

// |v| of 16 filtered bytes read as signed, summed per 8-byte half.
inline __m128i magnitude_sums(__m128i v) {
  const __m128i zero = _mm_setzero_si128();
  return _mm_sad_epu8(_mm_min_epu8(v, _mm_sub_epi8(zero, v)), zero);
}

// Paeth's prediction for 8 bytes widened to 16 bits.
inline __m128i paeth_predict16(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
  const __m128i b_minus_c = _mm_sub_epi16(b, c), a_minus_c = _mm_sub_epi16(a, c);
  const __m128i pa = abs16(b_minus_c), pb = abs16(a_minus_c),
                pc = abs16(_mm_add_epi16(b_minus_c, a_minus_c));
  const __m128i take_c = _mm_cmpgt_epi16(pb, pc);
  const __m128i b_or_c = _mm_or_si128(_mm_and_si128(take_c, c), _mm_andnot_si128(take_c, b));
  const __m128i not_a = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
  return _mm_or_si128(_mm_and_si128(not_a, b_or_c), _mm_andnot_si128(not_a, a));
}

inline __m128i paeth_predict(__m128i a, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i low = paeth_predict16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero),
                                      _mm_unpacklo_epi8(c, zero));
  const __m128i high = paeth_predict16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero),
                                       _mm_unpackhi_epi8(c, zero));
  return _mm_packus_epi16(low, high);
}

// floor((a + b) / 2) per byte: the rounding-up average less the odd bit.
inline __m128i floor_average(__m128i a, __m128i b) {
  return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline std::uint64_t total(__m128i sums) {
  return static_cast<std::uint64_t>(_mm_cvtsi128_si64(sums)) +
         static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
}

}  // namespace

RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row,
                            std::size_t size) {
  // The vector loop needs a left pixel and a whole block; short rows and
  // first rows are rare enough for the portable path.
  if (!previous || size < kBytesPerPixel + 16)
    return choose_row_filter_portable(previous, row, size);
  std::uint64_t sums[5] = {0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < kBytesPerPixel; ++i) {
    const int x = row[i], b = previous[i];
    sums[0] += magnitude(static_cast<std::uint8_t>(x));
    sums[1] += magnitude(static_cast<std::uint8_t>(x));
    sums[2] += magnitude(static_cast<std::uint8_t>(x - b));
    sums[3] += magnitude(static_cast<std::uint8_t>(x - (b >> 1)));
    sums[4] += magnitude(static_cast<std::uint8_t>(x - b));
  }
  __m128i none = _mm_setzero_si128(), sub = none, up = none, average = none, paeth_sum = none;
  std::size_t i = kBytesPerPixel;
  for (; i + 16 <= size; i += 16) {
    const auto load = [](const std::uint8_t* at) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    };
    const __m128i x = load(row + i), a = load(row + i - kBytesPerPixel);
    const __m128i b = load(previous + i), c = load(previous + i - kBytesPerPixel);
    none = _mm_add_epi64(none, magnitude_sums(x));
    sub = _mm_add_epi64(sub, magnitude_sums(_mm_sub_epi8(x, a)));
    up = _mm_add_epi64(up, magnitude_sums(_mm_sub_epi8(x, b)));
    average = _mm_add_epi64(average, magnitude_sums(_mm_sub_epi8(x, floor_average(a, b))));
    paeth_sum = _mm_add_epi64(paeth_sum, magnitude_sums(_mm_sub_epi8(x, paeth_predict(a, b, c))));
  }
  sums[0] += total(none);
  sums[1] += total(sub);
  sums[2] += total(up);
  sums[3] += total(average);
  sums[4] += total(paeth_sum);
  for (; i < size; ++i) {
    const int x = row[i], a = row[i - kBytesPerPixel], b = previous[i],
              c = previous[i - kBytesPerPixel];
    sums[0] += magnitude(static_cast<std::uint8_t>(x));
    sums[1] += magnitude(static_cast<std::uint8_t>(x - a));
    sums[2] += magnitude(static_cast<std::uint8_t>(x - b));
    sums[3] += magnitude(static_cast<std::uint8_t>(x - ((a + b) >> 1)));
    sums[4] += magnitude(static_cast<std::uint8_t>(x - paeth(a, b, c)));
  }
  std::size_t best = 0;
  for (std::size_t f = 1; f < 5; ++f) {
    if (sums[f] < sums[best]) best = f;
  }
  return static_cast<RowFilter>(best);
}

#else

RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row,
                            std::size_t size) {
  return choose_row_filter_portable(previous, row, size);
}

#endif

void filter_row_adaptively(const std::uint8_t* previous, const std::uint8_t* row, std::size_t size,
                           std::uint8_t* out) {
  filter_row(choose_row_filter(previous, row, size), previous, row, size, out);
}

}  // namespace vellumio::screenshot
