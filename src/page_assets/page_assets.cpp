// The embedded page files and the answers to the web views' requests for
// them. Read-only after construction, so every function here is safe from
// any thread.
#include "page_assets/page_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <utility>

#include "support/utf8.hpp"

namespace vellumio {

namespace {

std::optional<std::string> brotli_decode(const unsigned char* data, std::size_t size) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;

  std::string out(std::max<std::size_t>(4 * size, 1024), '\0');
  std::size_t produced = 0;
  std::size_t available_in = size;
  const std::uint8_t* next_in = data;
  for (;;) {
    std::size_t available_out = out.size() - produced;
    auto* next_out = reinterpret_cast<std::uint8_t*>(out.data()) + produced;
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(
        state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    produced = out.size() - available_out;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      out.resize(out.size() * 2);
      continue;
    }
    // A stream that ends early, fails, or is followed by stray bytes is not
    // the file that was packed.
    if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
    out.resize(produced);
    return out;
  }
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%" followed by two hex digits becomes that byte; any other "%" stays.
std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Hardening: the lookup is an exact match over a fixed table, so no path can
// reach outside it; still, ".." parts and backslashes are refused outright so
// that no later change to the lookup can make them mean anything.
bool is_refused_path(std::string_view path) {
  if (path.find('\\') != std::string_view::npos) return true;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    if (path.substr(start, end - start) == "..") return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

struct Signature {
  std::string_view magic;
  std::string_view content_type;
};

constexpr std::array kSignatures{
    Signature{"wOF2", "font/woff2"},
    Signature{"wOFF", "font/woff"},
    Signature{std::string_view("\x00\x01\x00\x00", 4), "font/ttf"},
    Signature{"true", "font/ttf"},
    Signature{"OTTO", "font/otf"},
    Signature{"\x89PNG\r\n\x1A\n", "image/png"},
};

struct Extension {
  std::string_view suffix;
  std::string_view content_type;
};

constexpr std::array kExtensions{
    Extension{"html", "text/html"},        Extension{"js", "text/javascript"},
    Extension{"mjs", "text/javascript"},   Extension{"css", "text/css"},
    Extension{"json", "application/json"}, Extension{"map", "application/json"},
    Extension{"svg", "image/svg+xml"},     Extension{"png", "image/png"},
    Extension{"ico", "image/x-icon"},      Extension{"webp", "image/webp"},
    Extension{"woff2", "font/woff2"},      Extension{"woff", "font/woff"},
    Extension{"ttf", "font/ttf"},          Extension{"otf", "font/otf"},
    Extension{"txt", "text/plain"},        Extension{"wasm", "application/wasm"},
};

std::string_view content_type_for(std::string_view key, std::string_view bytes) {
  for (const auto& signature : kSignatures) {
    if (bytes.starts_with(signature.magic)) return signature.content_type;
  }
  const std::size_t slash = key.rfind('/');
  const std::size_t dot = key.rfind('.');
  if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
    std::string extension(key.substr(dot + 1));
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const auto& known : kExtensions) {
      if (known.suffix == extension) return known.content_type;
    }
  }
  return "application/octet-stream";
}

// The policy with every script hash added to the sources of its script-src
// directive; the other directives are passed on unchanged.
std::string policy_with_script_hashes(std::string_view policy,
                                      const std::vector<std::string>& hashes) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = policy.find("; ", start);
    const std::string_view directive = policy.substr(start, end - start);
    if (start != 0) out += "; ";
    out += directive;
    if (directive.substr(0, directive.find(' ')) == "script-src") {
      for (const auto& hash : hashes) {
        out += ' ';
        out += hash;
      }
    }
    if (end == std::string_view::npos) return out;
    start = end + 2;
  }
}

}  // namespace

PageAssetStore::PageAssetStore(EmbeddedPageAssets table) : table_(table) {
  for (const auto& entry : table_.entries) {
    // An entry reaching past the blob would be a broken build; leaving it
    // out keeps every later read inside the blob.
    if (entry.offset > table_.blob_size || entry.size > table_.blob_size - entry.offset) continue;
    index_.emplace(std::string(entry.key), entry);
  }
  script_hashes_.assign(table_.script_hashes.begin(), table_.script_hashes.end());
}

bool PageAssetStore::contains(std::string_view key) const { return index_.contains(key); }

std::optional<std::string> PageAssetStore::get_page_asset(std::string_view key) const {
  const auto found = index_.find(key);
  if (found == index_.end()) return std::nullopt;
  return brotli_decode(table_.blob + found->second.offset, found->second.size);
}

std::vector<std::string> PageAssetStore::keys() const {
  std::vector<std::string> keys;
  keys.reserve(index_.size());
  for (const auto& [key, entry] : index_) keys.push_back(key);
  return keys;
}

std::optional<platform::PageAnswer> serve_page_request(const PageAssetStore& store,
                                                       std::string_view policy,
                                                       std::string_view request_path) {
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = replace_ill_formed_utf8(percent_decode(request_path));
  if (is_refused_path(path)) return std::nullopt;
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  const std::array candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                              std::string("/index.html")};
  const auto key = std::ranges::find_if(
      candidates, [&store](const std::string& candidate) { return store.contains(candidate); });
  if (key == candidates.end()) return std::nullopt;

  auto bytes = store.get_page_asset(*key);
  if (!bytes) return std::nullopt;
  platform::PageAnswer answer;
  answer.content_type = std::string(content_type_for(*key, *bytes));
  if (key->ends_with(".html")) {
    answer.content_security_policy = policy_with_script_hashes(policy, store.script_hashes());
  }
  answer.body = std::move(*bytes);
  return answer;
}

}  // namespace vellumio
