// PNG row filters for 8-bit RGBA rows, the choice among them per row, and
// how deflate should take a batch of filtered rows.
// Not for: running deflate or chunk layout (png_encoder.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumio::screenshot {

// The filters the encoder uses, with their PNG type numbers.
enum class RowFilter : std::uint8_t { Sub = 1, Up = 2 };

// Writes the filter type byte and then the filtered bytes of `row` (`size`
// bytes, 4 per pixel) to `out` (`size` + 1 bytes). `previous` is the row
// above, unfiltered, or null for the first row of the image.
void filter_row(RowFilter filter, const std::uint8_t* previous, const std::uint8_t* row,
                std::size_t size, std::uint8_t* out);

// The filter of a row: Sub or Up, whichever leaves fewer non-zero bytes
// (ties go to Sub). Zeros are what deflate's runs and matches feed on: Sub
// turns a screen's flat stretches and horizontal runs into zeros, Up a row
// that repeats the one above, or nearly (lines of text, window edges). The
// usual minimum-sum heuristic over all five filters read every byte five
// times and took a fifth of a screenshot's time; on a desktop-like screen
// its files were 3 % smaller, on lines of small glyphs 5 % larger.
RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row,
                            std::size_t size);

// The same choice without processor-specific code, for comparison.
RowFilter choose_row_filter_portable(const std::uint8_t* previous, const std::uint8_t* row,
                                     std::size_t size);

// Whether a batch of filtered rows (`rows` rows of `width` pixels, each
// row its filter type byte and then 4 bytes a pixel) is deflated with
// zlib's run-length strategy rather than its lazy matching: unless at least
// one pixel in 50 is glyph-like, that is, a pixel left non-zero by the
// filter in a run of at most 8 such pixels. Lazy matching pays where it
// finds a glyph or a stroke seen before, and those are short runs between
// zeros; a photograph's grain is one long run that repeats nowhere, and
// flat stretches and gradients are zeros that runs take as well. Counting
// all non-zero bytes instead sent every row through a photograph in a
// window to lazy matching, at three times the cost of zlib's fastest
// level, for nothing.
bool deflate_with_runs(const std::uint8_t* filtered, std::size_t rows, std::size_t width);

// choose_row_filter, then filter_row with the choice.
void filter_row_adaptively(const std::uint8_t* previous, const std::uint8_t* row, std::size_t size,
                           std::uint8_t* out);

}  // namespace vellumio::screenshot
