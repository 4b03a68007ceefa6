// SettingsView and SettingsPageConfiguration, derived from the schema's view
// rules, and the system language tag that the view carries.
#include "settings/settings_view.hpp"

#include <cctype>

#include "settings/settings_effective_configuration.hpp"
#include "settings/settings_numbers.hpp"
#include "settings/settings_schema.hpp"
#include "settings/settings_store.hpp"
#include "support/utf8.hpp"

namespace vellumio {
namespace {

using nlohmann::json;
namespace num = settings_numbers;

constexpr std::string_view kPageControl = "Control";
constexpr std::string_view kStoredControl = "CmdOrCtrl";

json view_value(ViewRule rule, const json& stored, const EffectiveConfiguration& config) {
  switch (rule) {
    case ViewRule::AsStored: return stored;
    case ViewRule::BoolOrFalse: return stored.is_boolean() ? stored.get<bool>() : false;
    case ViewRule::Tool:
      return allowed_tool_or_pen(stored.is_string() ? stored.get<std::string>() : "pen", config);
    case ViewRule::DefaultFigure:
      return allowed_tool_or_pen(stored.is_string() ? stored.get<std::string>() : "arrow", config);
    case ViewRule::ColorIndex: {
      auto n = num::non_negative(stored);
      return std::uint64_t{allowed_color_index(n ? num::low_32_bits(*n) : 1u, config)};
    }
    case ViewRule::WeightIndex: {
      auto n = num::non_negative(stored);
      return std::uint64_t{allowed_width_index(n ? num::low_32_bits(*n) : 0u, config)};
    }
    case ViewRule::Language:
      return allowed_language_or_auto(stored.is_string() ? stored.get<std::string>() : "auto",
                                      config);
    case ViewRule::PageBinding:
      return stored.is_string() ? page_form_binding(stored.get<std::string>()) : std::string();
  }
  return stored;
}

// "pt_BR.UTF-8" and "pt_BR@euro" read "pt-BR"; none for the locales that
// name no language and for anything that cannot be a language tag.
std::optional<std::string> language_tag(const std::string& entry) {
  if (!is_valid_utf8(entry)) return std::nullopt;
  std::string base = entry.substr(0, entry.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return std::nullopt;
  for (char& c : base) {
    if (c == '_') c = '-';
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') return std::nullopt;
  }
  if (base.front() == '-' || base.back() == '-') return std::nullopt;
  return base;
}

}  // namespace

std::optional<std::string> system_ui_language(platform::SystemInfo& system) {
  for (const std::string& entry : system.preferred_languages()) {
    if (auto tag = language_tag(entry)) return tag;
  }
  return std::nullopt;
}

std::string page_form_binding(std::string binding) {
  std::size_t at = 0;
  while ((at = binding.find(kStoredControl, at)) != std::string::npos) {
    binding.replace(at, kStoredControl.size(), kPageControl);
    at += kPageControl.size();
  }
  return binding;
}

json build_settings_view(const json& settings, const std::string& system_locale) {
  json view = settings.is_object() ? settings : default_settings();
  EffectiveConfiguration config = effective_configuration_of(view);
  for (const SettingKey& key : kSettingsSchema) {
    if (key.view == ViewRule::AsStored) continue;
    std::string name(key.name);
    auto stored = view.find(name);
    json value = view_value(key.view, stored == view.end() ? json() : *stored, config);
    view[name] = std::move(value);
  }
  view["systemLocale"] = system_locale;
  view["key_binding_open_settings"] = page_form_binding("CmdOrCtrl+,");
  return view;
}

Result<json> settings_view(platform::Shell& shell, const AppState& state) {
  auto settings = load_settings(state.settings_path);
  if (!settings) return make_error(settings.error());
  return build_settings_view(settings.value(), system_ui_language(shell.system()).value_or("en"));
}

Result<json> settings_page_configuration(platform::Shell& shell, AppState& state) {
  auto view = settings_view(shell, state);
  if (!view) return view;

  std::string tab = "appearance";
  {
    auto pending = state.pending_settings_tab.lock();
    // A poisoned tab is not trusted, and left for whoever repairs it.
    if (!pending.poisoned()) tab = std::exchange(*pending, "appearance");
  }
  json& configuration = view.value();
  configuration["initial_settings_tab"] = tab;

  json defaults = default_settings();
  for (std::string_view name : kPageDefaultOrder) {
    auto it = defaults.find(name);
    json value = it == defaults.end() ? json() : *it;
    if (value.is_string() && name.starts_with("key_binding")) {
      value = page_form_binding(value.get<std::string>());
    }
    configuration[std::string(name) + "_default"] = std::move(value);
  }
  configuration["max_stroke_width_min"] = std::uint64_t{kMaxStrokeWidthMin};
  configuration["max_stroke_width_max"] = std::uint64_t{kMaxStrokeWidthMax};
  return view;
}

}  // namespace vellumio
