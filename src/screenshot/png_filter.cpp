// The loops are written without branches on the pixel data so that the
// compiler can vectorise them; the heuristic runs over every byte of a
// screen five times and is most of the filter cost.
#include "screenshot/png_filter.hpp"

#include <cstdlib>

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

void filter_row(RowFilter filter, const std::uint8_t* previous, const std::uint8_t* row, std::size_t size,
                std::uint8_t* out) {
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
        for (std::size_t i = 0; i < size; ++i) o[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
      }
      break;
    case RowFilter::Average:
      if (!previous) {
        for (std::size_t i = 0; i < head; ++i) o[i] = row[i];
        for (std::size_t i = kBytesPerPixel; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(row[i] - (row[i - kBytesPerPixel] >> 1));
      } else {
        for (std::size_t i = 0; i < head; ++i) o[i] = static_cast<std::uint8_t>(row[i] - (previous[i] >> 1));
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
        for (std::size_t i = 0; i < head; ++i) o[i] = static_cast<std::uint8_t>(row[i] - previous[i]);
        for (std::size_t i = kBytesPerPixel; i < size; ++i)
          o[i] = static_cast<std::uint8_t>(
              row[i] - paeth(row[i - kBytesPerPixel], previous[i], previous[i - kBytesPerPixel]));
      }
      break;
  }
}

RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row, std::size_t size) {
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
      const int x = row[i], a = row[i - kBytesPerPixel], b = previous[i], c = previous[i - kBytesPerPixel];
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

void filter_row_adaptively(const std::uint8_t* previous, const std::uint8_t* row, std::size_t size,
                           std::uint8_t* out) {
  filter_row(choose_row_filter(previous, row, size), previous, row, size, out);
}

}  // namespace vellumio::screenshot
