// AppState: the program's one shared record, registered with the shell by the
// set-up hook and found by type. Fields 1-4 are fixed after set-up; each of
// the others sits behind its own poisonable lock, never held two at a time.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "http/http_client.hpp"
#include "platform/shell.hpp"
#include "support/poisonable_mutex.hpp"

namespace vellumio {

// Our tray addresses its menu items by id, so the id is the item's handle.
using TrayItemHandles = std::array<std::string, 7>;

struct AppState {
  AppState(std::filesystem::path settings_path, std::string api_base_url,
           std::chrono::steady_clock::time_point started_at,
           std::shared_ptr<HttpClient> http_client)
      : settings_path(std::move(settings_path)),
        api_base_url(std::move(api_base_url)),
        started_at(started_at),
        http_client(std::move(http_client)) {}

  const std::filesystem::path settings_path;
  const std::string api_base_url;
  const std::chrono::steady_clock::time_point started_at;
  const std::shared_ptr<HttpClient> http_client;
  PoisonableMutex<std::string> pending_settings_tab{"appearance"};
  PoisonableMutex<std::vector<nlohmann::json>> startup_metrics;
  PoisonableMutex<std::optional<std::vector<std::string>>> system_fonts_cache;
  PoisonableMutex<std::optional<TrayItemHandles>> tray_items;
  PoisonableMutex<bool> main_window_visible{true};
};

// The registered AppState, or null before the set-up hook registered it.
// Any thread.
std::shared_ptr<AppState> get_app_state(platform::Shell& shell);

}  // namespace vellumio
