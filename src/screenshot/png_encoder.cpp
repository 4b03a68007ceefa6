// The strip-parallel PNG encoder.
#include "screenshot/png_encoder.hpp"

#include <algorithm>
#include <thread>
#include <utility>

#include "screenshot/png_filter.hpp"

namespace vellumio::screenshot {
namespace {

// How each strip is deflated. zlib's level 1 left files about 1.2 times the
// size of libpng's defaults: its greedy matching finds the same matches at
// any search depth on filtered screen rows (levels 2 and 3 gained nothing).
// What libpng gains comes from lazy matching with the filtered-data strategy
// (short matches, which filtered rows are full of by chance, are passed
// over), so that is used, with a short search: at most four places a string
// was seen (fewer than four would make zlib search without bound), one once
// a match of 4 bytes is in hand, and a match of 32 bytes is taken at once
// (repeated glyphs and rows of a window are longer than that; a shorter
// limit cut such matches up and cost more than the time it saved).
// Level 4: lazy matching; the search limits replace its own.
constexpr png::DeflateSettings kDeflate{4, png::DeflateStrategy::Filtered, 4, 4, 32, 4};
// A batch of filtered rows goes to zlib's run-length strategy, which costs
// half of zlib's fastest level, unless it holds enough glyph-like pixels
// for lazy matching to find something seen before (deflate_with_runs):
// runs alone cannot reach a glyph further back than one byte, and a screen
// of code came out 2.7 times libpng's size.
// The zlib header names a fast level (what zlib writes for levels 2 to 5).
constexpr unsigned kZlibLevelHint = 1;
constexpr std::uint32_t kMaxPngDimension = 0x7FFFFFFF;
// Rows are filtered into a buffer of about this size before deflate sees
// them, so the filtered bytes are still in the cache when they are read.
constexpr std::size_t kBatchBytes = std::size_t{64} * 1024;

// Rows [first, end) of the image, filtered and deflated on their own.
png::DeflatedStrip compress_strip(const platform::Image& image, std::size_t first, std::size_t end,
                                  bool last) {
  const auto image_width = static_cast<std::size_t>(image.width);
  const std::size_t stride = image_width * 4;
  const std::size_t filtered_row = stride + 1;
  png::StripDeflate deflate(kDeflate, (end - first) * filtered_row);
  const std::size_t rows_per_batch = std::max<std::size_t>(1, kBatchBytes / filtered_row);
  std::vector<std::uint8_t> batch(rows_per_batch * filtered_row);
  const std::uint8_t* pixels = image.rgba.data();

  for (std::size_t y = first; y < end;) {
    const std::size_t rows = std::min(rows_per_batch, end - y);
    for (std::size_t r = 0; r < rows; ++r, ++y) {
      const std::uint8_t* row = pixels + y * stride;
      filter_row_adaptively(y == 0 ? nullptr : row - stride, row, stride,
                            batch.data() + r * filtered_row);
    }
    deflate.set_strategy(deflate_with_runs(batch.data(), rows, image_width)
                             ? png::DeflateStrategy::RunLength
                             : png::DeflateStrategy::Filtered);
    deflate.add(batch.data(), rows * filtered_row, y == end, last);
  }
  return deflate.finish();
}

// One strip per core, but none smaller than this many bytes of pixels: a
// small picture is done before more threads would have started, and each
// strip starts deflating without a dictionary.
constexpr std::size_t kMinStripBytes = 1 << 20;

std::size_t default_strips(std::size_t pixel_bytes) {
  const std::size_t cores = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxStrips);
  return std::clamp<std::size_t>(pixel_bytes / kMinStripBytes, 1, cores);
}

}  // namespace

Status encode_png(const platform::Image& image, const ByteSink& sink, unsigned strips) {
  if (image.width <= 0 || image.height <= 0) return make_error("the image to encode is empty");
  const auto width = static_cast<std::size_t>(image.width),
             height = static_cast<std::size_t>(image.height);
  if (width * 4 + 1 > kMaxPngDimension) return make_error("the image is too wide for PNG");
  if (image.rgba.size() / 4 / width != height || image.rgba.size() != width * height * 4) {
    return make_error("the image's pixels do not match its size");
  }

  png::PngPlan plan;
  plan.width = static_cast<std::uint32_t>(image.width);
  plan.height = static_cast<std::uint32_t>(image.height);
  plan.colour = png::ColourType::Rgba;
  plan.zlib_level_hint = kZlibLevelHint;
  const std::size_t count =
      std::min<std::size_t>(strips == 0 ? default_strips(image.rgba.size()) : strips, height);
  // Strip k holds rows [bounds[k], bounds[k + 1]); sizes differ by one row at most.
  plan.bounds.resize(count + 1);
  for (std::size_t k = 0; k <= count; ++k) plan.bounds[k] = height * k / count;
  // One thread per strip; the calling thread takes the first. The strips read
  // `image`, so the writer waits for every helper before it returns.
  plan.helpers = static_cast<unsigned>(count - 1);
  plan.redo_late_strips = false;
  return png::write_png(
      plan,
      [&image](std::size_t first, std::size_t end, bool last) {
        return compress_strip(image, first, end, last);
      },
      sink);
}

Result<std::vector<std::uint8_t>> encode_png_to_memory(const platform::Image& image,
                                                       unsigned strips) {
  std::vector<std::uint8_t> out;
  Status s = encode_png(
      image,
      [&out](const std::uint8_t* data, std::size_t size) -> Status {
        out.insert(out.end(), data, data + size);
        return {};
      },
      strips);
  if (!s) return make_error(s.error());
  return out;
}

}  // namespace vellumio::screenshot
