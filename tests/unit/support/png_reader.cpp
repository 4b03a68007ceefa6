// PNG reading for tests.
#include "support/png_reader.hpp"

#include <png.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

namespace vellumio::testing {
namespace {

std::uint32_t get_u32(const std::uint8_t* at) {
  return (std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) | (std::uint32_t{at[2]} << 8) |
         at[3];
}

}  // namespace

std::optional<std::vector<PngChunk>> read_png_chunks(const std::vector<std::uint8_t>& png) {
  static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (png.size() < 8 || !std::equal(kSignature, kSignature + 8, png.begin())) return std::nullopt;
  std::vector<PngChunk> chunks;
  for (std::size_t at = 8; at < png.size();) {
    if (png.size() - at < 12) return std::nullopt;
    const std::size_t length = get_u32(&png[at]);
    if (png.size() - at - 12 < length) return std::nullopt;
    PngChunk chunk;
    chunk.type.assign(png.begin() + static_cast<long>(at) + 4,
                      png.begin() + static_cast<long>(at) + 8);
    chunk.data.assign(png.begin() + static_cast<long>(at) + 8,
                      png.begin() + static_cast<long>(at + 8 + length));
    const uLong crc = crc32(0, &png[at + 4], static_cast<uInt>(length + 4));
    chunk.crc_ok = crc == get_u32(&png[at + 8 + length]);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

std::optional<std::vector<std::uint8_t>> inflate_idat(const std::vector<PngChunk>& chunks) {
  std::vector<std::uint8_t> stream;
  for (const auto& chunk : chunks) {
    if (chunk.type == "IDAT") stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
  }
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t> out(1 << 16);
  std::size_t produced = 0;
  z.next_in = stream.data();
  z.avail_in = static_cast<uInt>(stream.size());
  int status = Z_OK;
  while (status == Z_OK) {
    if (produced == out.size()) out.resize(out.size() * 2);
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(out.size() - produced);
    status = inflate(&z, Z_NO_FLUSH);
    produced = out.size() - z.avail_out;
  }
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  out.resize(produced);
  return out;
}

DecodedPng decode_png(const std::vector<std::uint8_t>& png, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  DecodedPng decoded;
  if (png_image_begin_read_from_memory(&image, png.data(), png.size())) {
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
      decoded.width = static_cast<int>(image.width);
      decoded.height = static_cast<int>(image.height);
      decoded.rgba = std::move(pixels);
      return decoded;
    }
  }
  if (error) *error = image.message;
  png_image_free(&image);
  return decoded;
}

std::vector<std::uint8_t> read_file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vellumio::testing
