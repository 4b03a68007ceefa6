// The table of embedded page files (Brotli-compressed, built from the page
// build's output) and the answers to the web views' requests for them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shell.hpp"

namespace vellumio {

// One stored file: its key ("/app.html", "/assets/app-1a2b3c4d.js") and its
// Brotli stream inside the blob.
struct PageAssetEntry {
  std::string_view key;
  std::uint64_t offset = 0;
  std::uint64_t size = 0;
};

// What the build step generates (see tools/pack_assets).
struct EmbeddedPageAssets {
  std::span<const PageAssetEntry> entries;
  const unsigned char* blob = nullptr;
  std::uint64_t blob_size = 0;
  std::span<const std::string_view> script_hashes;  // sorted "'sha256-…'"
};

// Defined by the generated code that the build links into the program.
EmbeddedPageAssets embedded_page_assets();

// Read-only after construction: every method is safe from any thread.
class PageAssetStore {
 public:
  explicit PageAssetStore(EmbeddedPageAssets table);

  bool contains(std::string_view key) const;
  // The uncompressed bytes of the asset, decoded afresh on every call; none
  // when the key is absent or its stream does not decode.
  std::optional<std::string> get_page_asset(std::string_view key) const;
  std::vector<std::string> keys() const;  // byte order
  const std::vector<std::string>& script_hashes() const { return script_hashes_; }

 private:
  EmbeddedPageAssets table_;
  std::map<std::string, PageAssetEntry, std::less<>> index_;
  std::vector<std::string> script_hashes_;
};

// The answer to one request path of a web view, or none (not found). HTML
// answers carry `policy` with every script hash added to script-src.
std::optional<platform::PageAnswer> serve_page_request(const PageAssetStore& store,
                                                       std::string_view policy,
                                                       std::string_view request_path);

}  // namespace vellumio
