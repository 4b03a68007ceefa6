// Load, merge, save and update of settings.json. Saves are atomic (temporary
// file, fsync, rename) and every read-modify-write is serialised by one
// process-wide lock, so concurrent updates from the main thread and the
// async workers neither lose each other's changes nor leave a torn file.
#include "settings/settings_store.hpp"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "settings/settings_effective_configuration.hpp"
#include "settings/settings_file_access.hpp"
#include "settings/settings_json.hpp"
#include "settings/settings_patch.hpp"
#include "settings/settings_schema.hpp"
#include "support/utf8.hpp"

namespace vellumio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::mutex& store_mutex() {
  static std::mutex mutex;
  return mutex;
}

Status save_locked(const fs::path& path, const json& settings) {
  // A folder kept private is made by the file access, with its own mode.
  if (path.has_parent_path() && !settings_folder_kept_private(path.parent_path())) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) return make_error(io_error_text(ec.value()));
  }
  auto target = settings_write_target(path);
  if (!target) return make_error(target.error());
  auto text = write_settings_text(settings);
  if (!text) return make_error(text.error());
  if (text.value().size() > kSettingsStoredMaxBytes) {
    // Past the bound only a save that does not grow the file goes through
    // (a file made large by hand, changed in one small member).
    std::error_code ec;
    const std::uintmax_t current = fs::file_size(target.value(), ec);
    if (ec || text.value().size() > current) return make_error(kSettingsTooLargeText);
  }
  return write_settings_file(target.value(), text.value());
}

void merge_settings(json& base, const json& overlay) {
  if (!base.is_object() || !overlay.is_object()) return;
  for (const auto& [name, value] : overlay.items()) {
    auto existing = base.find(name);
    if (value.is_object() && existing != base.end() && existing->is_object()) {
      merge_settings(*existing, value);
    } else {
      base[name] = value;
    }
  }
}

// The one post-load fix-up: keys whose stored empty text reads as default.
void apply_load_fixups(json& settings) {
  for (const SettingKey& key : kSettingsSchema) {
    if (!key.empty_reads_default) continue;
    auto it = settings.find(key.name);
    if (it != settings.end() && it->is_string() && it->get_ref<const std::string&>().empty()) {
      *it = setting_default_value(key);
    }
  }
}

}  // namespace

json default_settings() {
  json settings = json::object();
  for (const SettingKey& key : kSettingsSchema) {
    settings[std::string(key.name)] = setting_default_value(key);
  }
  return settings;
}

Result<json> load_settings(const fs::path& path) {
  json settings = default_settings();
  auto file = read_settings_file(path);
  if (!file) return make_error(file.error());
  const std::optional<std::string>& text = file.value();
  if (!text) return settings;  // no file: the defaults
  if (!is_valid_utf8(text.value())) return make_error(kNotUtf8Text);
  auto stored = parse_settings_text(text.value());
  if (!stored) return make_error(stored.error());

  merge_settings(settings, stored.value());
  apply_load_fixups(settings);
  return settings;
}

Status save_settings(const fs::path& path, const json& settings) {
  std::lock_guard lock(store_mutex());
  return save_locked(path, settings);
}

Result<json> reset_settings(const fs::path& path) {
  json defaults = default_settings();
  std::lock_guard lock(store_mutex());
  if (auto saved = save_locked(path, defaults); !saved) return make_error(saved.error());
  return defaults;
}

Result<json> modify_settings(const fs::path& path, const SettingsChange& change) {
  std::lock_guard lock(store_mutex());
  auto settings = load_settings(path);
  if (!settings) return settings;
  if (auto changed = change(settings.value()); !changed) return make_error(changed.error());
  if (auto saved = save_locked(path, settings.value()); !saved) return make_error(saved.error());
  return settings;
}

Status update_settings(const AppState& state, const json& patch) {
  return SettingsStore(state).update(patch);
}

Status SettingsStore::update(const json& patch) const {
  if (auto allowed = check_settings_patch(patch); !allowed) return allowed;
  auto updated = modify([&patch](json& settings) {
    // The rules clamp with the maximum stored before this patch.
    EffectiveConfiguration config = effective_configuration_of(settings);
    apply_settings_patch(settings, patch, config);
    return Status{};
  });
  if (!updated) return make_error(updated.error());
  return {};
}

}  // namespace vellumio
