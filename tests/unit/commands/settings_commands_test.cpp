// The settings commands through the dispatcher and the fake platform: what
// each stores, what it answers, and which pages hear of it.
#include "commands/settings_commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dispatch/dispatcher.hpp"
#include "fixtures/settings_fixture.hpp"
#include "platform/fake/fake_shell.hpp"
#include "platform/fake/recording_responder.hpp"
#include "settings/settings_schema.hpp"
#include "settings/settings_store.hpp"
#include "settings/settings_view.hpp"

namespace vellumio {
namespace {

using nlohmann::json;
using platform::fake::FakeShell;
using platform::fake::make_page_call;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::read_json;
using testing::TempFolder;

class SettingsCommandsTest : public ::testing::Test {
 protected:
  SettingsCommandsTest() : state_(testing::make_state(folder_ / "settings.json")) {
    shell_.state().manage(state_);
    // The overlay's window: a refresh that cannot tell it fails.
    shell_.add_window("main", true);
    shell_.fake_system().languages = {"fr_FR.UTF-8"};
  }

  // Dispatches one call; answers the resolved JSON or the rejection text
  // prefixed with "error: ".
  std::string call(const std::string& name, const std::string& args = "{}") {
    auto [page_call, responder] = make_page_call(name, args);
    EXPECT_TRUE(dispatch_command(shell_, page_call)) << name;
    EXPECT_EQ(responder->answer_count(), 1) << name;
    if (auto error = responder->error()) return "error: " + *error;
    return responder->value().value_or("<none>");
  }

  std::vector<std::string> emits() const {
    std::vector<std::string> found;
    for (const auto& entry : shell_.calls()) {
      if (entry.starts_with("emit ")) found.push_back(entry);
    }
    return found;
  }

  json stored() const { return read_json(settings_path()); }
  std::filesystem::path settings_path() const { return folder_ / "settings.json"; }

  std::vector<std::string> refresh_of_current_view() {
    std::string view = settings_view(shell_, *state_).value().dump();
    return {"emit main refresh_settings " + view, "emit settings refresh_settings " + view};
  }

  TempFolder folder_;
  FakeShell shell_;
  std::shared_ptr<AppState> state_;
};

struct SetterCase {
  const char* command;
  const char* args;
  const char* member;
  const char* stored;  // JSON text of the stored member afterwards
  const char* answer;  // JSON text of the answer
};

TEST_F(SettingsCommandsTest, SingleSettingSettersStoreAnswerAndRefreshBothPages) {
  const SetterCase cases[] = {
      {"set_show_drawing_border", R"({"value": false})", "show_drawing_border", "false", "null"},
      {"set_show_whiteboard", R"({"value": true})", "show_whiteboard", "true", "null"},
      {"set_whiteboard_style", R"({"value": "chalkboard"})", "whiteboard_style", R"("chalkboard")",
       "null"},
      {"set_whiteboard_style", R"({"value": "Chalkboard"})", "whiteboard_style", R"("standard")",
       "null"},
      {"set_whiteboard_background_color", R"({"value": "#000000"})", "whiteboard_background_color",
       R"("#000000")", R"({"success":true})"},
      {"set_whiteboard_pattern_color", R"({"value": "#123456"})", "whiteboard_pattern_color",
       R"("#123456")", R"({"success":true})"},
      {"set_whiteboard_pattern_style", R"({"value": "zigzag"})", "whiteboard_pattern_style",
       R"("zigzag")", "null"},
      {"set_toolbar_background_color", R"({"value": "#ff0000"})", "toolbar_background_color",
       R"("#ff0000")", "null"},
      {"set_toolbar_background_color", R"({"value": null})", "toolbar_background_color", R"("")",
       "null"},
      {"set_toolbar_background_color", "{}", "toolbar_background_color", R"("")", "null"},
      {"set_toolbar_orientation", R"({"value": "panel"})", "toolbar_orientation", R"("panel")",
       "null"},
      {"set_toolbar_orientation", R"({"value": "diagonal"})", "toolbar_orientation",
       R"("horizontal")", "null"},
      {"set_magnetic_border", R"({"value": false})", "magnetic_border", "false", "null"},
      {"set_theme", R"({"value": "solarized"})", "theme", R"("solarized")", "null"},
      {"set_language", R"({"value": "fr"})", "language", R"("fr")", R"({"success":true})"},
      {"set_language", R"({"value": "pt-BR"})", "language", R"("auto")", R"({"success":true})"},
      {"set_app_scale", R"({"value": 123})", "app_scale", "125", "null"},
      {"set_app_scale", R"({"value": -7})", "app_scale", "50", "null"},
      {"set_max_stroke_width", R"({"value": 50})", "max_stroke_width", "72",
       R"({"maxStrokeWidth":72,"success":true})"},
      {"set_max_stroke_width", R"({"value": 150})", "max_stroke_width", "150",
       R"({"maxStrokeWidth":150,"success":true})"},
      {"set_max_stroke_width", R"({"value": 1000})", "max_stroke_width", "200",
       R"({"maxStrokeWidth":200,"success":true})"},
      {"set_max_stroke_width", R"({"value": -1})", "max_stroke_width", "72",
       R"({"maxStrokeWidth":72,"success":true})"},
      {"reset_custom_colors", "{}", "custom_colors", "{}", R"({"success":true})"},
  };
  for (const auto& c : cases) {
    testing::write_text(settings_path(), R"({"custom_colors": {"1": "#abcdef"}, "zz_keep": 1})");
    shell_.log().clear();
    EXPECT_EQ(call(c.command, c.args), c.answer) << c.command << " " << c.args;
    json expected = json::parse(c.stored);
    EXPECT_EQ(stored()[c.member], expected) << c.command << " " << c.args;
    EXPECT_EQ(stored()["zz_keep"], 1) << c.command;
    EXPECT_EQ(emits(), refresh_of_current_view()) << c.command << " " << c.args;
  }
}

TEST_F(SettingsCommandsTest, CommandsWithoutRefreshChangeTheFileOnly) {
  EXPECT_EQ(call("set_settings", R"({"newSettings": {"show_tool_bar": false, "tool_bar_x": 40,
                                      "app_scale": 52, "zz_new": "kept"}})"),
            "null");
  json settings = stored();
  EXPECT_EQ(settings["show_tool_bar"], false);
  EXPECT_EQ(settings["tool_bar_x"], 40);
  EXPECT_EQ(settings["app_scale"], 50);
  EXPECT_EQ(settings["zz_new"], "kept");

  EXPECT_EQ(call("set_launch_on_login", R"({"value": true})"), "null");
  EXPECT_EQ(stored()["launch_on_login"], true);
  EXPECT_EQ(call("set_launch_on_login", R"({"value": false})"), "null");
  EXPECT_EQ(stored()["launch_on_login"], false);
  EXPECT_TRUE(shell_.log().contains("launch_at_login enable"));
  EXPECT_TRUE(shell_.log().contains("launch_at_login disable"));
  EXPECT_THAT(emits(), IsEmpty());
  EXPECT_FALSE(shell_.log().contains("tray set_item_text"));
}

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Values nested deep grow the indented file with the square of the depth, so
// a patch is bounded in depth and size; a refused one writes nothing.
TEST_F(SettingsCommandsTest, TooDeepOrTooLargePatchesAreRefusedAndWriteNothing) {
  ASSERT_EQ(call("set_theme", R"({"value": "light"})"), "null");
  const std::string before = testing::read_text(settings_path());
  const std::string too_deep = "error: settings patch refused: nested deeper than 32 levels";
  const std::string too_large = "error: settings patch refused: larger than 1 MiB as JSON text";
  const std::string over_one_mib(std::size_t{1} << 20, 'x');
  struct Case {
    const char* name;
    const char* command;
    std::string args;
    std::string error;
  };
  const Case cases[] = {
      // The patch object is the first level.
      {"33 levels", "set_settings", R"({"newSettings": {"a": )" + nested(32) + "}}", too_deep},
      // Far past the limit; page messages never carry more than 64 levels, and
      // the arguments are copied recursively before any rule sees them.
      {"1,000 levels", "set_settings", R"({"newSettings": {"a": )" + nested(999) + "}}", too_deep},
      {"a bare array 33 deep", "set_settings", R"({"newSettings": )" + nested(33) + "}", too_deep},
      {"over 1 MiB", "set_settings", R"({"newSettings": {"a": ")" + over_one_mib + "\"}}",
       too_large},
      {"a single setting over 1 MiB", "set_theme", R"({"value": ")" + over_one_mib + "\"}",
       too_large},
      {"an item configuration 33 deep", "set_toolbar_item",
       R"({"itemKey": "tool_pen", "itemConfig": {"a": )" + nested(32) + "}}", too_deep},
      // Within the patch limit, but 3 levels further down once stored.
      {"an item configuration stored 33 deep", "set_toolbar_item",
       R"({"itemKey": "tool_pen", "itemConfig": {"a": )" + nested(30) + "}}",
       "error: settings not written: nested deeper than 32 levels"},
      // Item keys and configurations had no bound at all.
      {"a 10 MiB item key", "set_toolbar_item",
       R"({"itemKey": ")" + std::string(std::size_t{10} << 20, 'k') + R"(", "itemConfig": {}})",
       "error: toolbar item refused: key longer than 256 bytes"},
      {"a 257-byte item key", "set_toolbar_item",
       R"({"itemKey": ")" + std::string(257, 'k') + R"(", "itemConfig": {}})",
       "error: toolbar item refused: key longer than 256 bytes"},
      {"an item configuration over 16 KiB", "set_toolbar_item",
       R"({"itemKey": "tool_pen", "itemConfig": {"shortcut": ")" + std::string(16 * 1024, 's') +
           "\"}}",
       "error: toolbar item refused: configuration larger than 16 KiB as JSON text"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(call(c.command, c.args), c.error) << c.name;
    EXPECT_TRUE(testing::read_text(settings_path()) == before) << c.name << ": the file changed";
  }

  ASSERT_EQ(call("set_toolbar_item", R"({"itemKey": ")" + std::string(256, 'k') +
                                         R"(", "itemConfig": {"shortcut": ")" +
                                         std::string(16 * 1024 - 16, 's') + "\"}}")
                .substr(0, 15),
            R"({"success":true)");
  ASSERT_EQ(call("set_settings", R"({"newSettings": {"a": )" + nested(31) + "}}"), "null");
  EXPECT_EQ(stored()["a"], json::parse(nested(31)));
  ASSERT_EQ(call("set_settings", R"({"newSettings": {"theme": "dark"}})"), "null");
  EXPECT_EQ(stored()["theme"], "dark");
  EXPECT_TRUE(load_settings(settings_path()).ok());
}

TEST_F(SettingsCommandsTest, FailingLaunchAtLoginServiceLeavesTheSettingUnchanged) {
  ASSERT_EQ(call("set_launch_on_login", R"({"value": true})"), "null");
  shell_.fail("launch_at_login disable", "Permission denied (os error 13)");
  EXPECT_EQ(call("set_launch_on_login", R"({"value": false})"),
            "error: Permission denied (os error 13)");
  EXPECT_EQ(stored()["launch_on_login"], true);
}

TEST_F(SettingsCommandsTest, ReadCommandsAnswerTheViewAndWriteNothing) {
  testing::write_text(settings_path(), R"({"tool_bar_active_color_index": 9})");
  std::string answer = call("get_settings");
  json view = json::parse(answer);
  EXPECT_EQ(view["tool_bar_active_color_index"], 0);
  EXPECT_EQ(view["systemLocale"], "fr-FR");
  EXPECT_EQ(view["key_binding_open_settings"], "Control+,");
  EXPECT_EQ(stored()["tool_bar_active_color_index"], 9);

  json config = json::parse(call("get_configuration"));
  EXPECT_EQ(config["initial_settings_tab"], "appearance");
  EXPECT_EQ(config["max_stroke_width_max"], 200);
  EXPECT_THAT(emits(), IsEmpty());
}

TEST_F(SettingsCommandsTest, AnUnreadableFileFailsEveryCommandButTheReset) {
  testing::write_text(settings_path(), "{\"theme\": ");
  const std::string error = "error: " + load_settings(settings_path()).error();
  for (auto [name, args] : std::initializer_list<std::pair<const char*, const char*>>{
           {"get_settings", "{}"},
           {"get_configuration", "{}"},
           {"set_settings", R"({"newSettings": {}})"},
           {"set_theme", R"({"value": "light"})"},
           {"set_app_scale", R"({"value": 100})"},
           {"reset_custom_colors", "{}"},
           {"set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {}})"},
           {"reset_toolbar_items", "{}"},
           {"set_launch_on_login", R"({"value": true})"}}) {
    EXPECT_EQ(call(name, args), error) << name;
  }
  EXPECT_EQ(testing::read_text(settings_path()), "{\"theme\": ");
  EXPECT_THAT(emits(), IsEmpty());
  EXPECT_EQ(call("reset_to_originals"), "null");
  EXPECT_EQ(stored(), default_settings());
}

TEST_F(SettingsCommandsTest, AFailedDeliveryToMainFailsTheSetterAfterStoring) {
  shell_.fail("emit main", "the overlay has gone away");
  EXPECT_EQ(call("set_theme", R"({"value": "light"})"), "error: the overlay has gone away");
  EXPECT_EQ(stored()["theme"], "light");
}

TEST_F(SettingsCommandsTest, ToolbarItemsAreChangedAddedAndReset) {
  json answer = json::parse(call("set_toolbar_item", R"({"itemKey": "tool_pen",
                                                          "itemConfig": {"enabled": false}})"));
  EXPECT_EQ(answer["success"], true);
  EXPECT_EQ(answer["toolbarItems"].size(), kToolbarItemDefaults.size());
  EXPECT_EQ(answer["toolbarItems"]["tool_pen"],
            json::parse(R"({"enabled": false, "shortcut": "2"})"));
  EXPECT_EQ(stored()["toolbar_items"], answer["toolbarItems"]);
  EXPECT_EQ(emits(), refresh_of_current_view());

  answer = json::parse(call("set_toolbar_item", R"({"itemKey": "tool_star",
                                                     "itemConfig": {"shortcut": "S", "size": 3}})"));
  EXPECT_EQ(answer["toolbarItems"].size(), 19u);
  EXPECT_EQ(answer["toolbarItems"]["tool_star"],
            json::parse(R"({"enabled": true, "shortcut": "S", "size": 3})"));

  json before = stored()["toolbar_items"];
  shell_.log().clear();
  answer = json::parse(call("set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": "x"})"));
  EXPECT_EQ(answer["toolbarItems"], before);
  EXPECT_EQ(emits().size(), 2u);

  answer = json::parse(call("reset_toolbar_items"));
  EXPECT_EQ(answer,
            json({{"success", true}, {"toolbarItems", default_settings()["toolbar_items"]}}));
  EXPECT_EQ(stored()["toolbar_items"], default_settings()["toolbar_items"]);
}

TEST_F(SettingsCommandsTest, InvalidStoredToolbarItemsAreRefusedAndNothingSaved) {
  for (const char* stored_items :
       {R"({"toolbar_items": "broken"})", R"({"toolbar_items": null})"}) {
    testing::write_text(settings_path(), stored_items);
    shell_.log().clear();
    EXPECT_EQ(call("set_toolbar_item", R"({"itemKey": "tool_pen", "itemConfig": {}})"),
              "error: Invalid toolbar items");
    EXPECT_EQ(testing::read_text(settings_path()), stored_items);
    EXPECT_THAT(emits(), IsEmpty());
  }
  json answer = json::parse(call("reset_toolbar_items"));
  EXPECT_EQ(answer["toolbarItems"].size(), kToolbarItemDefaults.size());
}

TEST_F(SettingsCommandsTest, ResetToOriginalsSendsTheStoredObjectAndRegistersTheShortcut) {
  testing::write_text(settings_path(), R"({"theme": "light", "zz_mine": 1})");
  EXPECT_EQ(call("reset_to_originals"), "null");
  EXPECT_EQ(stored(), default_settings());

  const std::string payload = default_settings().dump();
  EXPECT_THAT(emits(), ElementsAre("emit main refresh_settings " + payload,
                                   "emit settings refresh_settings " + payload));
  EXPECT_EQ(default_settings()["key_binding_show_hide_app"], "CmdOrCtrl+Shift+D");
  // The shortcut is registered again before the pages are told.
  auto calls = shell_.calls();
  auto unregister = std::find(calls.begin(), calls.end(), "shortcuts unregister_all");
  auto first_emit = std::find_if(calls.begin(), calls.end(),
                                 [](const std::string& e) { return e.starts_with("emit "); });
  EXPECT_LT(unregister, first_emit);

  json view = json::parse(call("get_settings"));
  EXPECT_EQ(view["key_binding_show_hide_app"], "Control+Shift+D");

  shell_.log().clear();
  shell_.fail("emit settings", "no settings page");
  EXPECT_EQ(call("reset_to_originals"), "null");
  shell_.fail("emit main", "no overlay");
  EXPECT_EQ(call("reset_to_originals"), "error: no overlay");
}

}  // namespace
}  // namespace vellumio
