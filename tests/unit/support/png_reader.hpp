// Reading PNG files back in tests: the chunks as stored, the IDAT stream
// inflated by zlib, and the pixels as libpng decodes them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vellumio::testing {

struct PngChunk {
  std::string type;
  std::vector<std::uint8_t> data;
  bool crc_ok = false;
};

// The chunks after the signature; none when the signature or a chunk's
// length is wrong.
std::optional<std::vector<PngChunk>> read_png_chunks(const std::vector<std::uint8_t>& png);

// The IDAT chunks joined and inflated as one zlib stream (header and
// Adler-32 checked by zlib); none when zlib refuses it.
std::optional<std::vector<std::uint8_t>> inflate_idat(const std::vector<PngChunk>& chunks);

struct DecodedPng {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// libpng's decoding as 8-bit RGBA, or its error message.
DecodedPng decode_png(const std::vector<std::uint8_t>& png, std::string* error = nullptr);

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path);

}  // namespace vellumio::testing
