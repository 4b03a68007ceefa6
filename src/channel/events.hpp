// Named events to the pages: the table of the program's events, the
// event-name rule and the checked emit that every native sender goes through.
//
// Like the command table, the event table is a source of the page-native
// contract: tools/page_contract writes the pages' event names and the
// facade's subscriptions from it.
#pragma once

#include <string>
#include <string_view>

#include "platform/shell.hpp"
#include "support/result.hpp"

namespace vellumio {

// What an event carries, as the page's callback receives it.
enum class EventPayload {
  Null,
  Text,
  Settings,      // the settings view
  UpdateNotice,  // the notice of a newer version
};

struct EventEntry {
  std::string_view name;
  std::string_view page_subscription;  // the facade member that subscribes to it
  EventPayload payload;
};

// The names every sender uses.
namespace event_names {
inline constexpr std::string_view kSettingsNavigateTab = "settings_navigate_tab";
inline constexpr std::string_view kRefreshSettings = "refresh_settings";
inline constexpr std::string_view kResetScreen = "reset_screen";
inline constexpr std::string_view kToggleToolbar = "toggle_toolbar";
inline constexpr std::string_view kToggleWhiteboard = "toggle_whiteboard";
inline constexpr std::string_view kHideForScreenshot = "hide_for_screenshot";
inline constexpr std::string_view kShowAfterScreenshot = "show_after_screenshot";
inline constexpr std::string_view kUpdateAvailable = "update_available";
}  // namespace event_names

// In the order of the pages' event-name table.
// clang-format off
inline constexpr EventEntry kEventTable[] = {
    {event_names::kSettingsNavigateTab, "onNavigateTab", EventPayload::Text},
    {event_names::kRefreshSettings, "onRefreshSettings", EventPayload::Settings},
    {event_names::kResetScreen, "onResetScreen", EventPayload::Null},
    {event_names::kToggleToolbar, "onToggleToolbar", EventPayload::Null},
    {event_names::kToggleWhiteboard, "onToggleWhiteboard", EventPayload::Null},
    {event_names::kHideForScreenshot, "onHideForScreenshot", EventPayload::Null},
    {event_names::kShowAfterScreenshot, "onShowAfterScreenshot", EventPayload::Null},
    {event_names::kUpdateAvailable, "onUpdateAvailable", EventPayload::UpdateNotice},
};
// clang-format on

// Non-empty, and only ASCII letters, digits and "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

// Checks the name (invalid: the invalid-event-name text, nothing sent), then
// delivers `payload_json` to every web view labelled `label`. Any thread.
Status emit_event_to_label(platform::Shell& shell, const std::string& label, std::string_view name,
                           const std::string& payload_json);

}  // namespace vellumio
