// The embedded page store and the answers to the web views' requests: first
// on a small table built here, then on the table the build really packed.
#include "page_assets/page_assets.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/brotli_fixture.hpp"
#include "state/app_context.hpp"

namespace vellumio {
namespace {

using test_support::BrotliFixture;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::Optional;

constexpr std::string_view kPolicy =
    "default-src 'self'; script-src 'self' 'unsafe-inline'; style-src 'self'";
const std::vector<std::string> kHashes{"'sha256-aaaa'", "'sha256-bbbb'"};
// Three U+FFFD, as a macro so that it joins the literals around it.
#define THREE_REPLACEMENTS "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"

std::string big_script() {
  std::string text;
  for (int i = 0; text.size() < 300'000; ++i)
    text += "export const value" + std::to_string(i) + " = 1;\n";
  return text;
}

// Key -> uncompressed bytes of the fixture table.
const std::map<std::string, std::string>& fixture_files() {
  static const std::map<std::string, std::string> files{
      {"/app.html", "<!doctype html><title>Vellumio</title>"},
      {"/settings.html", "<!doctype html><title>Vellumio Settings</title>"},
      {"/docs/index.html", "<!doctype html><title>docs</title>"},
      {"/assets/app-1a2b3c4d.js", "import './plan-5e6f7a8b.js';"},
      {"/assets/app-9c8d7e6f.css", "body{margin:0}"},
      {"/assets/big.js", big_script()},
      {"/assets/caf\xC3\xA9.js", "export {};"},
      {"/assets/\xEF\xBF\xBD.txt", "replacement"},
      {"/assets/" THREE_REPLACEMENTS ".txt", "three replacements"},
      {"/assets/100%zz.txt", "literal percent"},
      {"/assets/Inter.ttf", std::string("\x00\x01\x00\x00rest", 8)},
      {"/assets/mac.ttf", "true...."},
      {"/assets/Excalifont.bin", "wOF2...."},
      {"/assets/old.woff", "wOFF...."},
      {"/assets/misnamed.css", "OTTO...."},
      {"/assets/picture.dat", "\x89PNG\r\n\x1A\n...."},
      {"/assets/data.json", "{}"},
      {"/assets/logo.svg", "<svg/>"},
      {"/assets/favicon.ico", std::string("\x00\x00\x01\x00", 4)},
      {"/assets/LICENSE", "text"},
      // Present in the table, yet never served: see the refused paths.
      {"/../outside.txt", "outside"},
      {"/back\\slash.txt", "backslash"},
  };
  return files;
}

class PageAssetsTest : public ::testing::Test {
 protected:
  static std::vector<std::pair<std::string, std::string>> file_list() {
    return {fixture_files().begin(), fixture_files().end()};
  }
  BrotliFixture fixture_{file_list(), kHashes};
  PageAssetStore store_{fixture_.table()};
};

TEST_F(PageAssetsTest, StoreDecodesEveryFileToItsBytes) {
  std::vector<std::string> expected_keys;
  for (const auto& [key, bytes] : fixture_files()) {
    expected_keys.push_back(key);
    EXPECT_THAT(store_.get_page_asset(key), Optional(bytes)) << key;
  }
  EXPECT_THAT(store_.keys(), ElementsAreArray(expected_keys));
  EXPECT_EQ(store_.script_hashes(), kHashes);
  EXPECT_EQ(store_.get_page_asset("/missing.js"), std::nullopt);
  EXPECT_EQ(store_.get_page_asset("/APP.HTML"), std::nullopt);  // keys are case-sensitive
}

TEST(PageAssetStore, BrokenEntriesAnswerNothing) {
  const std::string blob = "not brotli at all" + test_support::brotli_compress("fine") + "!";
  const std::string fine = test_support::brotli_compress("fine");
  const PageAssetEntry entries[] = {
      {"/garbage.js", 0, 17},
      {"/trailing.js", 17, fine.size() + 1},  // a valid stream followed by a stray byte
      {"/truncated.js", 17, fine.size() - 1},
      {"/past-end.js", 17, 1000},
      {"/fine.js", 17, fine.size()},
  };
  EmbeddedPageAssets table;
  table.entries = entries;
  table.blob = reinterpret_cast<const unsigned char*>(blob.data());
  table.blob_size = blob.size();
  const PageAssetStore store(table);

  EXPECT_EQ(store.get_page_asset("/garbage.js"), std::nullopt);
  EXPECT_EQ(store.get_page_asset("/trailing.js"), std::nullopt);
  EXPECT_EQ(store.get_page_asset("/truncated.js"), std::nullopt);
  EXPECT_FALSE(store.contains("/past-end.js"));
  EXPECT_THAT(store.get_page_asset("/fine.js"), Optional(std::string("fine")));
  EXPECT_EQ(serve_page_request(store, kPolicy, "/garbage.js"), std::nullopt);
}

struct ServeCase {
  std::string_view request;
  std::optional<std::string_view> key;  // the file answered, none for not found
  std::string_view content_type = "";
};

TEST_F(PageAssetsTest, RequestsResolveToTheRightFile) {
  const ServeCase cases[] = {
      // No index.html in the table: the bare origin finds nothing.
      {"/", std::nullopt},
      {"", std::nullopt},
      {"/index.html", std::nullopt},
      // Pages by name, with or without ".html" and one trailing "/".
      {"/app", "/app.html", "text/html"},
      {"/app.html", "/app.html", "text/html"},
      {"/app.html/", "/app.html", "text/html"},
      {"/settings", "/settings.html", "text/html"},
      {"/settings/", "/settings.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
      {"/app//", std::nullopt},  // only one trailing "/" goes
      {"/App", std::nullopt},
      {"app.html", "/app.html", "text/html"},
      // Percent-encoding, decoded as UTF-8.
      {"/assets/app%2D1a2b3c4d.js", "/assets/app-1a2b3c4d.js", "text/javascript"},
      {"/assets/caf%C3%A9.js", "/assets/caf\xC3\xA9.js", "text/javascript"},
      {"/assets/caf\xC3\xA9.js", "/assets/caf\xC3\xA9.js", "text/javascript"},
      {"/assets/%FF.txt", "/assets/\xEF\xBF\xBD.txt", "text/plain"},
      {"/assets/%C3.txt", "/assets/\xEF\xBF\xBD.txt", "text/plain"},
      // One replacement per broken sequence; overlong forms and surrogates
      // are broken in every byte.
      {"/assets/%E2%82.txt", "/assets/\xEF\xBF\xBD.txt", "text/plain"},
      {"/assets/%E0%80%AF.txt", "/assets/" THREE_REPLACEMENTS ".txt", "text/plain"},
      {"/assets/%ED%A0%80.txt", "/assets/" THREE_REPLACEMENTS ".txt", "text/plain"},
      {"/assets/100%zz.txt", "/assets/100%zz.txt", "text/plain"},
      {"/assets/100%25zz.txt", "/assets/100%zz.txt", "text/plain"},
      // Refused even though the table holds these keys.
      {"/../outside.txt", std::nullopt},
      {"/%2E%2E/outside.txt", std::nullopt},
      {"/assets/../app.html", std::nullopt},
      {"/back\\slash.txt", std::nullopt},
      {"/back%5Cslash.txt", std::nullopt},
      // Content type: a recognised signature first, else the extension.
      {"/assets/app-9c8d7e6f.css", "/assets/app-9c8d7e6f.css", "text/css"},
      {"/assets/Inter.ttf", "/assets/Inter.ttf", "font/ttf"},
      {"/assets/mac.ttf", "/assets/mac.ttf", "font/ttf"},
      {"/assets/Excalifont.bin", "/assets/Excalifont.bin", "font/woff2"},
      {"/assets/old.woff", "/assets/old.woff", "font/woff"},
      {"/assets/misnamed.css", "/assets/misnamed.css", "font/otf"},
      {"/assets/picture.dat", "/assets/picture.dat", "image/png"},
      {"/assets/data.json", "/assets/data.json", "application/json"},
      {"/assets/logo.svg", "/assets/logo.svg", "image/svg+xml"},
      {"/assets/favicon.ico", "/assets/favicon.ico", "image/x-icon"},
      {"/assets/LICENSE", "/assets/LICENSE", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "request " << c.request);
    const auto answer = serve_page_request(store_, kPolicy, c.request);
    if (!c.key) {
      EXPECT_EQ(answer, std::nullopt);
      continue;
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->body, fixture_files().at(std::string(*c.key)));
    EXPECT_EQ(answer->content_type, c.content_type);
  }
}

TEST_F(PageAssetsTest, OnlyHtmlAnswersCarryThePolicyWithEveryScriptHash) {
  const std::string expected =
      "default-src 'self'; script-src 'self' 'unsafe-inline' 'sha256-aaaa' 'sha256-bbbb'; "
      "style-src 'self'";
  for (std::string_view page : {"/app", "/settings.html", "/docs/"}) {
    EXPECT_THAT(serve_page_request(store_, kPolicy, page)->content_security_policy,
                Optional(expected))
        << page;
  }
  for (std::string_view other :
       {"/assets/app-1a2b3c4d.js", "/assets/app-9c8d7e6f.css", "/assets/Inter.ttf",
        "/assets/Excalifont.bin", "/assets/picture.dat"}) {
    EXPECT_EQ(serve_page_request(store_, kPolicy, other)->content_security_policy, std::nullopt)
        << other;
  }
}

// ---- the table that the build packed from the real page build ----

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sha256_source(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  unsigned char base64[64];
  const int length = EVP_EncodeBlock(base64, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<const char*>(base64), length) + "'";
}

// Key -> bytes of every file the page build wrote.
std::map<std::string, std::string> dist_files() {
  const std::filesystem::path dist = VELLUMIO_PAGES_DIST;
  std::map<std::string, std::string> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(dist)) {
    if (!item.is_regular_file()) continue;
    files["/" + item.path().lexically_relative(dist).generic_string()] = read_file(item.path());
  }
  return files;
}

TEST(EmbeddedPages, HoldExactlyThePageBuildOutput) {
  const auto files = dist_files();
  const PageAssetStore store(embedded_page_assets());

  std::vector<std::string> keys;
  std::vector<std::string> hashes;
  for (const auto& [key, bytes] : files) {
    keys.push_back(key);
    EXPECT_THAT(store.get_page_asset(key), Optional(bytes)) << key;
    if (key.ends_with(".js")) hashes.push_back(sha256_source(bytes));
  }
  std::ranges::sort(hashes);
  EXPECT_THAT(store.keys(), ElementsAreArray(keys));
  EXPECT_EQ(store.script_hashes(), hashes);
  for (const auto& hash : store.script_hashes()) EXPECT_EQ(hash.size(), 53u) << hash;
}

// Every "./assets/…" reference of a page, in document order.
std::vector<std::string> asset_references(std::string_view html) {
  constexpr std::string_view kMarker = "=\"./assets/";
  std::vector<std::string> out;
  for (auto at = html.find(kMarker); at != std::string_view::npos;
       at = html.find(kMarker, at + 1)) {
    const auto start = at + 4;  // past ="./
    out.emplace_back(html.substr(start, html.find('"', start) - start));
  }
  return out;
}

// "assets/app-1a2b3c4d.js" -> "app.js"; empty unless the suffix is eight
// letters or digits.
std::string module_name(std::string_view reference) {
  const auto dash = reference.rfind('-');
  const auto dot = reference.rfind('.');
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot != dash + 9) return "";
  const auto suffix = reference.substr(dash + 1, 8);
  if (!std::ranges::all_of(suffix,
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)); })) {
    return "";
  }
  return std::string(reference.substr(7, dash - 7)) + std::string(reference.substr(dot));
}

// The pages name their modules by built names; each must be in the table.
// Each page loads its entry and its stylesheet, and the entry imports both
// shared modules by names the table holds (no modulepreload links: the
// engine fetched a preloaded module a second time).
TEST(EmbeddedPages, PagesReferenceTheirPackedModules) {
  const PageAssetStore store(embedded_page_assets());
  const std::map<std::string, std::vector<std::string>> expected{
      {"app", {"app.js", "app.css"}},
      {"settings", {"settings.js", "settings.css"}},
  };
  for (const auto& [page, modules] : expected) {
    const auto answer = serve_page_request(store, content_security_policy(), "/" + page);
    ASSERT_TRUE(answer.has_value()) << page;
    std::vector<std::string> found;
    for (const auto& reference : asset_references(answer->body)) {
      EXPECT_TRUE(store.contains("/" + reference)) << reference;
      found.push_back(module_name(reference));
    }
    EXPECT_EQ(found, modules) << page;
    EXPECT_THAT(answer->body, Not(HasSubstr("modulepreload"))) << page;
    const auto references = asset_references(answer->body);
    ASSERT_FALSE(references.empty()) << page;
    const auto entry = store.get_page_asset("/" + references.front());
    ASSERT_TRUE(entry.has_value()) << page;
    std::vector<std::string> shared;
    for (const auto& key : store.keys()) {
      const auto name = module_name(key.substr(1));
      if ((name == "telemetry.js" || name == "plan.js") &&
          entry->find("./" + key.substr(std::string_view("/assets/").size())) !=
              std::string::npos) {
        shared.push_back(name);
      }
    }
    std::ranges::sort(shared);
    EXPECT_EQ(shared, (std::vector<std::string>{"plan.js", "telemetry.js"})) << page;
    // No inline script or style: every script tag names its source.
    EXPECT_THAT(answer->body, Not(HasSubstr("<style")));
    for (auto at = answer->body.find("<script"); at != std::string::npos;
         at = answer->body.find("<script", at + 1)) {
      EXPECT_THAT(answer->body.substr(at, answer->body.find('>', at) - at), HasSubstr(" src="));
    }
  }
}

TEST(EmbeddedPages, BothPagesAdmitEveryPackedModule) {
  const PageAssetStore store(embedded_page_assets());
  std::string script_src = "script-src 'self' 'unsafe-inline'";
  for (const auto& hash : store.script_hashes()) script_src += " " + hash;
  ASSERT_FALSE(store.script_hashes().empty());

  for (std::string_view page : {"/app", "/settings"}) {
    const auto answer = serve_page_request(store, content_security_policy(), page);
    ASSERT_TRUE(answer.has_value()) << page;
    EXPECT_THAT(answer->content_security_policy, Optional(HasSubstr("; " + script_src + "; ")))
        << page;
  }
}

}  // namespace
}  // namespace vellumio
