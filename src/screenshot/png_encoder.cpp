// The strip-parallel PNG encoder.
#include "screenshot/png_encoder.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <future>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "screenshot/png_filter.hpp"

namespace vellumio::screenshot {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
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
constexpr int kDeflateLevel = 4;  // lazy matching; the parameters below replace its own
constexpr int kGoodLength = 4, kMaxLazy = 4, kNiceLength = 32, kMaxChain = 4;
// A batch of filtered rows goes to zlib's run-length strategy, which costs
// half of zlib's fastest level, unless it holds enough glyph-like pixels
// for lazy matching to find something seen before (deflate_with_runs):
// runs alone cannot reach a glyph further back than one byte, and a screen
// of code came out 2.7 times libpng's size.
// CMF 0x78: deflate with a 32 KiB window; FLG 0x5E: a fast level (what zlib
// writes for levels 2 to 5), and the check bits that make 0x785E a multiple
// of 31.
constexpr std::array<std::uint8_t, 2> kZlibHeader = {0x78, 0x5E};
constexpr std::uint32_t kMaxPngDimension = 0x7FFFFFFF;
// Rows are filtered into a buffer of about this size before deflate sees
// them, so the filtered bytes are still in the cache when they are read.
constexpr std::size_t kBatchBytes = std::size_t{64} * 1024;

// Bytes that are not zeroed when allocated: the deflate output of a screen
// is a small part of its bound, and zeroing the rest would touch every
// page of it.
class ByteBuffer {
 public:
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
    bytes_ = std::move(bigger);
    capacity_ = capacity;
  }
  void set_size(std::size_t size) { size_ = size; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct CompressedStrip {
  ByteBuffer bytes;
  uLong adler = 1;
  std::size_t raw_size = 0;
  std::string error;  // empty when the strip was compressed
};

void put_u32(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}

// What a call into zlib left: finished, more output room wanted, or failed.
enum class Step { Done, More, Failed };

// Rows [first, end) of the image, filtered and deflated on their own.
CompressedStrip compress_strip(const platform::Image& image, std::size_t first, std::size_t end,
                               bool last) {
  CompressedStrip strip;
  const auto image_width = static_cast<std::size_t>(image.width);
  const std::size_t stride = image_width * 4;
  const std::size_t filtered_row = stride + 1;
  strip.raw_size = (end - first) * filtered_row;

  z_stream z{};
  // Raw deflate: the zlib header and trailer are written once for all strips.
  if (deflateInit2(&z, kDeflateLevel, Z_DEFLATED, -15, 8, Z_FILTERED) != Z_OK ||
      deflateTune(&z, kGoodLength, kMaxLazy, kNiceLength, kMaxChain) != Z_OK) {
    deflateEnd(&z);
    strip.error = "cannot start the PNG compressor";
    return strip;
  }
  const std::size_t rows_per_batch = std::max<std::size_t>(1, kBatchBytes / filtered_row);
  std::vector<std::uint8_t> batch(rows_per_batch * filtered_row);
  strip.bytes.reserve(deflateBound(&z, static_cast<uLong>(strip.raw_size)) + 64);
  std::size_t produced = 0;
  const std::uint8_t* pixels = image.rgba.data();
  int strategy = Z_FILTERED;

  // Runs `step` (a deflate call) with the rest of the output buffer as its
  // room, growing the buffer while the step says it ran out of it.
  auto with_room = [&](auto step) {
    for (;;) {
      if (produced == strip.bytes.capacity()) {
        strip.bytes.set_size(produced);
        strip.bytes.reserve(strip.bytes.capacity() * 2);
      }
      const std::size_t room = std::min<std::size_t>(strip.bytes.capacity() - produced, 1u << 30);
      z.next_out = strip.bytes.data() + produced;
      z.avail_out = static_cast<uInt>(room);
      const Step next = step();
      produced += room - z.avail_out;
      if (next != Step::More) return next == Step::Done;
    }
  };

  for (std::size_t y = first; y < end;) {
    const std::size_t rows = std::min(rows_per_batch, end - y);
    for (std::size_t r = 0; r < rows; ++r, ++y) {
      const std::uint8_t* row = pixels + y * stride;
      filter_row_adaptively(y == 0 ? nullptr : row - stride, row, stride,
                            batch.data() + r * filtered_row);
    }
    const std::size_t size = rows * filtered_row;
    strip.adler = adler32_z(strip.adler, batch.data(), size);

    const int wanted = deflate_with_runs(batch.data(), rows, image_width) ? Z_RLE : Z_FILTERED;
    // The same level keeps the tuned search; a new strategy ends the block.
    if (wanted != strategy && !with_room([&] {
          const int status = deflateParams(&z, kDeflateLevel, wanted);
          if (status == Z_OK) return Step::Done;
          // Not all of the block fitted: again, with more room.
          return status == Z_BUF_ERROR && z.avail_out == 0 ? Step::More : Step::Failed;
        })) {
      deflateEnd(&z);
      strip.error = "the PNG compressor failed";
      return strip;
    }
    strategy = wanted;

    const int flush = y < end ? Z_NO_FLUSH : last ? Z_FINISH : Z_FULL_FLUSH;
    z.next_in = batch.data();
    z.avail_in = static_cast<uInt>(size);
    if (!with_room([&] {
          const int status = deflate(&z, flush);
          if (status == Z_STREAM_ERROR) return Step::Failed;
          const bool done =
              flush == Z_FINISH ? status == Z_STREAM_END : (z.avail_in == 0 && z.avail_out != 0);
          return done ? Step::Done : Step::More;
        })) {
      deflateEnd(&z);
      strip.error = "the PNG compressor failed";
      return strip;
    }
  }
  deflateEnd(&z);
  strip.bytes.set_size(produced);
  return strip;
}

class ChunkWriter {
 public:
  explicit ChunkWriter(const ByteSink& sink) : sink_(sink) {}

  // One chunk whose data is the concatenation of `parts`.
  Status write(const char (&type)[5],
               std::initializer_list<std::pair<const std::uint8_t*, std::size_t>> parts) {
    std::size_t length = 0;
    for (const auto& part : parts) length += part.second;
    if (length > kMaxPngDimension) return make_error("a PNG chunk would be too large");
    std::uint8_t head[8];
    put_u32(head, static_cast<std::uint32_t>(length));
    std::copy(type, type + 4, head + 4);
    uLong crc = crc32_z(0, head + 4, 4);
    if (Status s = sink_(head, sizeof head); !s) return s;
    for (const auto& [data, size] : parts) {
      if (size == 0) continue;
      crc = crc32_z(crc, data, size);
      if (Status s = sink_(data, size); !s) return s;
    }
    std::uint8_t tail[4];
    put_u32(tail, static_cast<std::uint32_t>(crc));
    return sink_(tail, sizeof tail);
  }

 private:
  const ByteSink& sink_;
};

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

  const std::size_t count =
      std::min<std::size_t>(strips == 0 ? default_strips(image.rgba.size()) : strips, height);
  // Strip k holds rows [bounds[k], bounds[k + 1]); sizes differ by one row at most.
  std::vector<std::size_t> bounds(count + 1);
  for (std::size_t k = 0; k <= count; ++k) bounds[k] = height * k / count;

  std::vector<std::future<CompressedStrip>> pending(count);
  for (std::size_t k = 1; k < count; ++k) {
    const bool last = k + 1 == count;
    try {
      pending[k] = std::async(std::launch::async, compress_strip, std::cref(image), bounds[k],
                              bounds[k + 1], last);
    } catch (const std::exception&) {
      // No thread to be had: this strip is compressed when it is needed.
      pending[k] = std::async(std::launch::deferred, compress_strip, std::cref(image), bounds[k],
                              bounds[k + 1], last);
    }
  }

  ChunkWriter chunks(sink);
  if (Status s = sink(kSignature.data(), kSignature.size()); !s) return s;
  std::uint8_t header[13];
  put_u32(header, static_cast<std::uint32_t>(image.width));
  put_u32(header + 4, static_cast<std::uint32_t>(image.height));
  header[8] = 8;   // bit depth
  header[9] = 6;   // colour type: RGBA
  header[10] = 0;  // compression method: deflate
  header[11] = 0;  // filter method: adaptive
  header[12] = 0;  // no interlace
  if (Status s = chunks.write("IHDR", {{header, sizeof header}}); !s) return s;

  uLong adler = 1;
  for (std::size_t k = 0; k < count; ++k) {
    const bool last = k + 1 == count;
    CompressedStrip strip =
        k == 0 ? compress_strip(image, bounds[0], bounds[1], last) : pending[k].get();
    if (!strip.error.empty()) return make_error(strip.error);
    adler = k == 0 ? strip.adler
                   : adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.raw_size));
    std::uint8_t trailer[4];
    put_u32(trailer, static_cast<std::uint32_t>(adler));
    Status written = chunks.write("IDAT", {{kZlibHeader.data(), k == 0 ? kZlibHeader.size() : 0},
                                           {strip.bytes.data(), strip.bytes.size()},
                                           {trailer, last ? sizeof trailer : 0}});
    if (!written) return written;
  }
  return chunks.write("IEND", {});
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
