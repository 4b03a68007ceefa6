// settings.json as found on disk: the strict reader, the writer's round trip,
// and the store's load (UTF-8 check, merge over the defaults, fix-ups).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "settings/settings_json.hpp"
#include "settings/settings_store.hpp"

using namespace vellumio;

namespace {

const std::filesystem::path& settings_file() {
  static const std::filesystem::path path = [] {
    // A memory-backed folder when there is one: a file write per input on a
    // real disk would halve the rate.
    std::error_code error;
    auto base = std::filesystem::is_directory("/dev/shm", error)
                    ? std::filesystem::path("/dev/shm")
                    : std::filesystem::temp_directory_path();
    auto folder = base / ("vellumio-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    static const std::filesystem::path to_remove = folder;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(to_remove, ignored);
    });
    return folder / "settings.json";
  }();
  return path;
}

void write_file(const std::filesystem::path& path, std::string_view text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file) != text.size()) std::abort();
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto parsed = parse_settings_text(text);
  if (parsed) {
    // What was read writes out and reads back as the same value.
    auto written = write_settings_text(parsed.value());
    if (!written) std::abort();
    auto again = parse_settings_text(written.value());
    if (!again || again.value() != parsed.value()) std::abort();
  } else if (parsed.error().empty()) {
    std::abort();
  }

  write_file(settings_file(), text);
  auto loaded = load_settings(settings_file());
  if (loaded) {
    // A load always answers an object the writer accepts.
    if (!loaded.value().is_object() || !write_settings_text(loaded.value())) std::abort();
  } else if (loaded.error().empty()) {
    std::abort();
  }
  return 0;
}
