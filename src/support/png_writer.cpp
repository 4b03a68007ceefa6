// The PNG container, the strips' deflate streams and the threads that make
// them.
#include "support/png_writer.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace vellumio::png {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxPngNumber = 0x7FFFFFFF;
// CMF 0x78: deflate with a 32 KiB window. FLG: the level hint in its top two
// bits, and the check bits that make CMF * 256 + FLG a multiple of 31.
constexpr std::uint8_t kZlibCmf = 0x78;
constexpr std::array<std::uint8_t, 4> kZlibFlg = {0x01, 0x5E, 0x9C, 0xDA};

int zlib_strategy(DeflateStrategy strategy) {
  return strategy == DeflateStrategy::RunLength ? Z_RLE : Z_FILTERED;
}

void put_u32(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}

class ChunkWriter {
 public:
  explicit ChunkWriter(const ByteSink& sink) : sink_(sink) {}

  // One chunk whose data is the concatenation of `parts`.
  Status write(const char (&type)[5],
               std::initializer_list<std::pair<const std::uint8_t*, std::size_t>> parts) {
    std::size_t length = 0;
    for (const auto& part : parts) length += part.second;
    if (length > kMaxPngNumber) return make_error("a PNG chunk would be too large");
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

// The strips of one image and who holds each. Helpers keep it alive with a
// shared pointer, so one that runs late finds it still there.
struct Strips {
  StripDeflater deflate;
  std::vector<std::size_t> bounds;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<bool> claimed;                       // under mutex
  std::vector<std::optional<DeflatedStrip>> done;  // under mutex
  std::size_t in_helpers = 0;                      // strips helpers hold, under mutex
  std::size_t next = 0;                            // the next strip a helper tries, under mutex

  std::size_t count() const { return bounds.size() - 1; }

  DeflatedStrip run(std::size_t k) const {
    return deflate(bounds[k], bounds[k + 1], k + 1 == count());
  }

  // The first result of a strip is kept.
  void keep(std::size_t k, DeflatedStrip strip, bool by_helper) {
    std::lock_guard lock(mutex);
    if (!done[k]) done[k] = std::move(strip);
    if (by_helper) --in_helpers;
    changed.notify_all();
  }

  bool claim(std::size_t k, bool by_helper) {
    std::lock_guard lock(mutex);
    if (claimed[k]) return false;
    claimed[k] = true;
    if (by_helper) ++in_helpers;
    return true;
  }

  void help() {
    for (;;) {
      std::size_t k = 0;
      {
        std::lock_guard lock(mutex);
        while (next < count() && claimed[next]) ++next;
        if (next == count()) return;
        k = next++;
        claimed[k] = true;
        ++in_helpers;
      }
      keep(k, run(k), true);
    }
  }
};

}  // namespace

void ByteBuffer::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  auto bigger = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
  if (size_ > 0) std::memcpy(bigger.get(), bytes_.get(), size_);
  bytes_ = std::move(bigger);
  capacity_ = capacity;
}

struct StripDeflate::State {
  z_stream z{};
  DeflateSettings settings;
  DeflatedStrip strip;
  std::size_t produced = 0;
  bool started = false;

  void fail(const char* text) {
    if (strip.error.empty()) strip.error = text;
  }

  // What a call into zlib left: finished, more output room wanted, or failed.
  enum class Step { Done, More, Failed };

  // Runs `step` (a deflate call) with the rest of the output buffer as its
  // room, growing the buffer while the step says it ran out of it.
  template <class StepFn>
  bool with_room(StepFn step) {
    for (;;) {
      if (produced == strip.bytes.capacity()) {
        strip.bytes.set_size(produced);
        strip.bytes.reserve(std::max<std::size_t>(strip.bytes.capacity() * 2, 64));
      }
      const std::size_t room = std::min<std::size_t>(strip.bytes.capacity() - produced, 1u << 30);
      z.next_out = strip.bytes.data() + produced;
      z.avail_out = static_cast<uInt>(room);
      const Step next = step();
      produced += room - z.avail_out;
      if (next != Step::More) return next == Step::Done;
    }
  }
};

StripDeflate::StripDeflate(const DeflateSettings& settings, std::size_t raw_size)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.settings = settings;
  // Raw deflate: the zlib header and trailer are written once for all strips.
  if (deflateInit2(&s.z, settings.level, Z_DEFLATED, -15, 8, zlib_strategy(settings.strategy)) !=
      Z_OK) {
    s.fail("cannot start the PNG compressor");
    return;
  }
  s.started = true;
  const bool tuned =
      settings.good_length || settings.max_lazy || settings.nice_length || settings.max_chain;
  if (tuned && deflateTune(&s.z, settings.good_length, settings.max_lazy, settings.nice_length,
                           settings.max_chain) != Z_OK) {
    s.fail("cannot start the PNG compressor");
    return;
  }
  s.strip.bytes.reserve(deflateBound(&s.z, static_cast<uLong>(raw_size)) + 64);
}

StripDeflate::~StripDeflate() {
  if (state_->started) deflateEnd(&state_->z);
}

void StripDeflate::set_strategy(DeflateStrategy strategy) {
  State& s = *state_;
  if (!s.strip.error.empty() || strategy == s.settings.strategy) return;
  s.settings.strategy = strategy;
  // The same level keeps the tuned search; a new strategy ends the block.
  if (!s.with_room([&] {
        const int status = deflateParams(&s.z, s.settings.level, zlib_strategy(strategy));
        if (status == Z_OK) return State::Step::Done;
        // Not all of the block fitted: again, with more room.
        return status == Z_BUF_ERROR && s.z.avail_out == 0 ? State::Step::More
                                                           : State::Step::Failed;
      })) {
    s.fail("the PNG compressor failed");
  }
}

void StripDeflate::add(const std::uint8_t* rows, std::size_t size, bool end_of_strip,
                       bool last_strip) {
  State& s = *state_;
  if (!s.strip.error.empty()) return;
  s.strip.adler = static_cast<std::uint32_t>(adler32_z(s.strip.adler, rows, size));
  s.strip.raw_size += size;
  const int flush = !end_of_strip ? Z_NO_FLUSH : last_strip ? Z_FINISH : Z_FULL_FLUSH;
  s.z.next_in = const_cast<std::uint8_t*>(rows);
  s.z.avail_in = static_cast<uInt>(size);
  if (!s.with_room([&] {
        const int status = deflate(&s.z, flush);
        if (status == Z_STREAM_ERROR) return State::Step::Failed;
        const bool done =
            flush == Z_FINISH ? status == Z_STREAM_END : (s.z.avail_in == 0 && s.z.avail_out != 0);
        return done ? State::Step::Done : State::Step::More;
      })) {
    s.fail("the PNG compressor failed");
  }
}

DeflatedStrip StripDeflate::finish() {
  State& s = *state_;
  s.strip.bytes.set_size(s.produced);
  return std::move(s.strip);
}

Status write_png(const PngPlan& plan, const StripDeflater& deflate_strip, const ByteSink& sink) {
  if (plan.width == 0 || plan.height == 0 || plan.width > kMaxPngNumber ||
      plan.height > kMaxPngNumber || plan.zlib_level_hint >= kZlibFlg.size() ||
      plan.bounds.size() < 2 || plan.bounds.front() != 0 || plan.bounds.back() != plan.height ||
      !std::is_sorted(plan.bounds.begin(), plan.bounds.end())) {
    return make_error("not a plan of a PNG");
  }
  auto strips = std::make_shared<Strips>();
  strips->deflate = deflate_strip;
  strips->bounds = plan.bounds;
  const std::size_t count = strips->count();
  strips->claimed.assign(count, false);
  strips->done.resize(count);
  // The calling thread starts with the first strip; helpers with the others.
  strips->claimed[0] = true;
  strips->next = 1;
  for (unsigned i = 0; i < plan.helpers && i + 1 < count; ++i) {
    try {
      std::thread([strips] { strips->help(); }).detach();
    } catch (const std::exception&) {
      break;  // no thread to be had: the calling thread deflates the rest
    }
  }

  // The strip k, deflated here unless a helper has it.
  auto strip_at = [&](std::size_t k) -> DeflatedStrip {
    if (k == 0 || strips->claim(k, false)) return strips->run(k);
    std::unique_lock lock(strips->mutex);
    if (!strips->done[k] && plan.redo_late_strips) {
      lock.unlock();
      strips->keep(k, strips->run(k), false);
      lock.lock();
    }
    strips->changed.wait(lock, [&] { return strips->done[k].has_value(); });
    return std::move(*strips->done[k]);
  };
  // Unless helpers may outlive the call, it ends only when none holds a strip.
  auto settle = [&] {
    if (plan.redo_late_strips) return;
    std::unique_lock lock(strips->mutex);
    strips->claimed.assign(count, true);
    strips->changed.wait(lock, [&] { return strips->in_helpers == 0; });
  };

  ChunkWriter chunks(sink);
  std::uint8_t header[13];
  put_u32(header, plan.width);
  put_u32(header + 4, plan.height);
  header[8] = 8;  // bit depth
  header[9] = static_cast<std::uint8_t>(plan.colour);
  header[10] = 0;  // compression method: deflate
  header[11] = 0;  // filter method: adaptive
  header[12] = 0;  // no interlace
  Status written = sink(kSignature.data(), kSignature.size());
  if (written) written = chunks.write("IHDR", {{header, sizeof header}});
  const std::uint8_t zlib_header[2] = {kZlibCmf, kZlibFlg[plan.zlib_level_hint]};
  uLong adler = 1;
  for (std::size_t k = 0; k < count && written; ++k) {
    const bool last = k + 1 == count;
    DeflatedStrip strip = strip_at(k);
    if (!strip.error.empty()) {
      written = make_error(strip.error);
      break;
    }
    adler = k == 0 ? strip.adler
                   : adler32_combine(adler, strip.adler, static_cast<z_off_t>(strip.raw_size));
    std::uint8_t trailer[4];
    put_u32(trailer, static_cast<std::uint32_t>(adler));
    written = chunks.write("IDAT", {{zlib_header, k == 0 ? sizeof zlib_header : 0},
                                    {strip.bytes.data(), strip.bytes.size()},
                                    {trailer, last ? sizeof trailer : 0}});
  }
  if (written) written = chunks.write("IEND", {});
  settle();
  return written;
}

}  // namespace vellumio::png
