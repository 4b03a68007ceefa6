// The PNG encoder of screenshots: 8-bit RGBA, no interlace, a row filter
// chosen per row, a short lazy search on rows with glyphs and strokes and
// zlib's run-length matching on the rest, and only the IHDR, IDAT and IEND
// chunks.
//
// Horizontal strips of the image are filtered and deflated on several cores
// at once, one per core; support/png_writer joins them into one zlib stream
// and writes each as one IDAT chunk as soon as it and the strips above it
// are done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/shell.hpp"
#include "support/png_writer.hpp"
#include "support/result.hpp"

namespace vellumio::screenshot {

// Takes the encoded bytes in order; an error stops the encoding and becomes
// its result.
using ByteSink = png::ByteSink;

// Strips used when the caller does not say: one per core and per MiB of
// pixels, at most this many.
inline constexpr unsigned kMaxStrips = 8;

// Encodes `image` onto `sink`. `strips` 0 picks the default above; an image with
// fewer rows than strips gets one strip per row. Fails on an image whose
// size is zero, too large for PNG, or does not match its pixel buffer.
Status encode_png(const platform::Image& image, const ByteSink& sink, unsigned strips = 0);

// The same into memory.
Result<std::vector<std::uint8_t>> encode_png_to_memory(const platform::Image& image,
                                                       unsigned strips = 0);

}  // namespace vellumio::screenshot
