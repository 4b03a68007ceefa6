#include "support/brotli_fixture.hpp"

#include <brotli/encode.h>

#include <cstdint>
#include <stdexcept>

namespace vellumio::test_support {

// A low quality keeps the fixtures fast; any quality decodes the same way.
std::string brotli_compress(std::string_view bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 16, '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(4, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    throw std::runtime_error("Brotli compression failed");
  }
  out.resize(size);
  return out;
}

BrotliFixture::BrotliFixture(const std::vector<std::pair<std::string, std::string>>& files,
                             std::vector<std::string> script_hashes)
    : hashes_(std::move(script_hashes)) {
  for (const auto& [key, bytes] : files) {
    const std::string packed = brotli_compress(bytes);
    const std::string_view stored_key = keys_.emplace_back(key);
    entries_.push_back({stored_key, blob_.size(), packed.size()});
    blob_ += packed;
  }
  hash_views_.assign(hashes_.begin(), hashes_.end());
}

EmbeddedPageAssets BrotliFixture::table() const {
  EmbeddedPageAssets table;
  table.entries = entries_;
  table.blob = reinterpret_cast<const unsigned char*>(blob_.data());
  table.blob_size = blob_.size();
  table.script_hashes = hash_views_;
  return table;
}

}  // namespace vellumio::test_support
