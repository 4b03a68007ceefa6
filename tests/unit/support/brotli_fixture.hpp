// An in-memory page-asset table for tests: files compressed with Brotli and
// laid out in one blob, the way tools/pack_assets lays out the real one.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "page_assets/page_assets.hpp"

namespace vellumio::test_support {

std::string brotli_compress(std::string_view bytes);

class BrotliFixture {
 public:
  // files: key and uncompressed bytes; script_hashes are passed on as given.
  BrotliFixture(const std::vector<std::pair<std::string, std::string>>& files,
                std::vector<std::string> script_hashes = {});
  // The table points into this object.
  BrotliFixture(const BrotliFixture&) = delete;
  BrotliFixture& operator=(const BrotliFixture&) = delete;

  EmbeddedPageAssets table() const;

 private:
  std::string blob_;
  std::deque<std::string> keys_;  // stable addresses for the entries' views
  std::vector<PageAssetEntry> entries_;
  std::vector<std::string> hashes_;
  std::vector<std::string_view> hash_views_;
};

}  // namespace vellumio::test_support
