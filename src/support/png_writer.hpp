// The one PNG writer: the container (signature, IHDR, one IDAT per strip,
// IEND, each chunk with its CRC) around one zlib stream made of strips of
// rows that are deflated on their own, on several threads at once. Each strip
// is a raw deflate stream ending in a full flush (the last one in the final
// block), so the strips behind one zlib header are one stream; its Adler-32
// is combined from the strips' own. A strip is written as soon as it and the
// strips above it are done.
//
// Not for: how rows are filtered or which deflate settings suit them. That is
// the caller's strategy (the screenshot files, the backdrop picture): it
// filters a strip's rows and feeds them to a StripDeflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace vellumio::png {

// Takes the encoded bytes in order; an error stops the writing and becomes
// its result.
using ByteSink = std::function<Status(const std::uint8_t* data, std::size_t size)>;

// Bytes that are not zeroed when allocated: deflate's output is a small part
// of its bound, and zeroing the rest would touch every page of it.
class ByteBuffer {
 public:
  std::uint8_t* data() { return bytes_.get(); }
  const std::uint8_t* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  void reserve(std::size_t capacity);
  void set_size(std::size_t size) { size_ = size; }

 private:
  std::unique_ptr<std::uint8_t[]> bytes_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

struct DeflatedStrip {
  ByteBuffer bytes;          // raw deflate
  std::uint32_t adler = 1;   // Adler-32 of the strip's filtered rows
  std::size_t raw_size = 0;  // bytes of filtered rows
  std::string error;         // empty when the strip was deflated
};

enum class DeflateStrategy { Filtered, RunLength };

struct DeflateSettings {
  int level = 1;  // zlib's 1..9
  DeflateStrategy strategy = DeflateStrategy::RunLength;
  // deflateTune's search limits; all 0: the level's own.
  int good_length = 0;
  int max_lazy = 0;
  int nice_length = 0;
  int max_chain = 0;
};

// One strip's raw deflate stream: filtered rows in, a DeflatedStrip out.
class StripDeflate {
 public:
  // `raw_size`: the strip's bytes of filtered rows, for the first buffer.
  StripDeflate(const DeflateSettings& settings, std::size_t raw_size);
  ~StripDeflate();
  StripDeflate(const StripDeflate&) = delete;
  StripDeflate& operator=(const StripDeflate&) = delete;

  // Ends the block; what follows is deflated with `strategy`, the same level
  // and search limits.
  void set_strategy(DeflateStrategy strategy);
  // Filtered rows, in order. `end_of_strip`: they are the strip's last ones
  // (a full flush, or the final block when `last_strip`).
  void add(const std::uint8_t* rows, std::size_t size, bool end_of_strip, bool last_strip);
  // The strip, or the first failure's text.
  DeflatedStrip finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

enum class ColourType : std::uint8_t { Rgb = 2, Rgba = 6 };

struct PngPlan {
  std::uint32_t width = 0;  // 1..2^31-1
  std::uint32_t height = 0;
  ColourType colour = ColourType::Rgba;
  // The level the zlib header names (0 fastest .. 3 best); readers ignore it.
  unsigned zlib_level_hint = 1;
  // Strip k holds rows [bounds[k], bounds[k + 1]); bounds[0] is 0 and the
  // last is `height`.
  std::vector<std::size_t> bounds;
  // Threads besides the calling one that take strips in turn.
  unsigned helpers = 0;
  // A strip that a helper holds when the calling thread needs it: false
  // waits for the helper; true deflates it again on the calling thread (the
  // first result is kept: both are the same bytes), for small strips on a
  // machine that may not run a helper for a while. Helpers may then outlive
  // the call, so the deflater must own what it reads.
  bool redo_late_strips = false;
};

// Deflates rows [first_row, end_row); `last`: the image's last strip. Any
// thread; the same bytes on any of them.
using StripDeflater =
    std::function<DeflatedStrip(std::size_t first_row, std::size_t end_row, bool last)>;

// Writes the PNG of `plan` onto `sink`. Fails with a strip's or the sink's
// error text, or when the plan is not one of a PNG.
Status write_png(const PngPlan& plan, const StripDeflater& deflate_strip, const ByteSink& sink);

}  // namespace vellumio::png
