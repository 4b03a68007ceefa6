// PNG row filters for 8-bit RGBA rows, and the choice among them per row.
// Not for: compression or chunk layout (png_encoder.hpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellumio::screenshot {

enum class RowFilter : std::uint8_t { None = 0, Sub = 1, Up = 2, Average = 3, Paeth = 4 };

// Writes the filter type byte and then the filtered bytes of `row` (`size`
// bytes, 4 per pixel) to `out` (`size` + 1 bytes). `previous` is the row
// above, unfiltered, or null for the first row of the image.
void filter_row(RowFilter filter, const std::uint8_t* previous, const std::uint8_t* row,
                std::size_t size, std::uint8_t* out);

// The filter whose output has the smallest sum of absolute values when its
// bytes are read as signed: the usual heuristic, which tracks how well
// deflate will do at a fraction of the cost of trying it. Ties go to the
// lower filter number.
RowFilter choose_row_filter(const std::uint8_t* previous, const std::uint8_t* row,
                            std::size_t size);

// The same choice without processor-specific code, for comparison.
RowFilter choose_row_filter_portable(const std::uint8_t* previous, const std::uint8_t* row,
                                     std::size_t size);

// choose_row_filter, then filter_row with the choice.
void filter_row_adaptively(const std::uint8_t* previous, const std::uint8_t* row, std::size_t size,
                           std::uint8_t* out);

}  // namespace vellumio::screenshot
