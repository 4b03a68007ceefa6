// The shortcut commands through the dispatcher and the fake platform: the
// checks of can_register_shortcut, what set_shortcut and reset_shortcuts_tab
// store, register and send, and their answers.
#include "commands/shortcut_commands.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dispatch/dispatcher.hpp"
#include "fixtures/settings_fixture.hpp"
#include "platform/fake/fake_shell.hpp"
#include "platform/fake/recording_responder.hpp"
#include "settings/settings_store.hpp"
#include "settings/settings_view.hpp"

namespace vellumio {
namespace {

using nlohmann::json;
using platform::fake::FakeShell;
using platform::fake::make_page_call;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class ShortcutCommandsTest : public ::testing::Test {
 protected:
  ShortcutCommandsTest() : state_(testing::make_state(folder_ / "settings.json")) {
    shell_.state().manage(state_);
    shell_.add_window("main", true);
  }

  // Dispatches one call from the settings page; answers the resolved JSON
  // text or the rejection text prefixed with "error: ".
  std::string call(const std::string& name, const std::string& args = "{}") {
    auto [page_call, responder] =
        make_page_call(name, args, "settings", "vellumio://localhost/settings.html");
    EXPECT_TRUE(dispatch_command(shell_, page_call)) << name;
    EXPECT_EQ(responder->answer_count(), 1) << name;
    if (auto error = responder->error()) return "error: " + *error;
    return responder->value().value_or("<none>");
  }

  void write_settings(const std::string& text) {
    testing::write_text(folder_ / "settings.json", text);
  }
  json stored() const { return testing::read_json(folder_ / "settings.json"); }
  std::vector<std::string> registered() { return shell_.shortcuts().registered(); }
  std::vector<std::string> calls_starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& entry : shell_.calls()) {
      if (entry.starts_with(prefix)) found.push_back(entry);
    }
    return found;
  }
  std::vector<std::string> refresh_of_current_view() {
    const std::string view = settings_view(shell_, *state_).value().dump();
    return {"emit main refresh_settings " + view, "emit settings refresh_settings " + view};
  }

  testing::TempFolder folder_;
  FakeShell shell_;
  std::shared_ptr<AppState> state_;
};

// ---- can_register_shortcut ----

struct CanRegisterCase {
  std::string name;
  friend void PrintTo(const CanRegisterCase& c, std::ostream* os) { *os << c.name; }
  std::optional<std::string> file;
  std::optional<std::string> already_registered;  // held by the key service
  std::string fail_rule;
  std::string value;
  std::string answer;
  std::vector<std::string> service_calls;
  bool probe_stays = false;
};

class CanRegister : public ShortcutCommandsTest,
                    public ::testing::WithParamInterface<CanRegisterCase> {};

TEST_P(CanRegister, AnswersAndLeavesTheServiceAsItFoundIt) {
  const auto& row = GetParam();
  if (row.file) write_settings(*row.file);
  if (row.already_registered) {
    ASSERT_TRUE(shell_.shortcuts().register_accelerator(*row.already_registered));
  }
  shell_.log().clear();
  if (!row.fail_rule.empty()) shell_.fail(row.fail_rule, "held by another program");
  const auto before = registered();

  EXPECT_EQ(call("can_register_shortcut", json{{"value", row.value}}.dump()), row.answer);
  EXPECT_THAT(calls_starting("shortcuts"), ElementsAreArray(row.service_calls));
  if (row.probe_stays) {
    EXPECT_THAT(registered(), ElementsAre("CmdOrCtrl+Alt+P"));
  } else {
    EXPECT_EQ(registered(), before);
  }
}

const std::vector<std::string> kProbe{"shortcuts register CmdOrCtrl+Alt+P",
                                      "shortcuts unregister CmdOrCtrl+Alt+P"};

INSTANTIATE_TEST_SUITE_P(
    Table, CanRegister,
    ::testing::Values(
        CanRegisterCase{"free", std::nullopt, std::nullopt, "", "Control+Alt+P", "true", kProbe},
        // The row being edited counts too: recording it again is refused.
        CanRegisterCase{"current_show_hide_in_page_form",
                        std::nullopt,
                        std::nullopt,
                        "",
                        "Control+Shift+D",
                        "false",
                        {}},
        CanRegisterCase{"a_stored_overlay_binding",
                        R"({"key_binding_clear_desk":"CmdOrCtrl+Alt+P"})",
                        std::nullopt,
                        "",
                        "Control+Alt+P",
                        "false",
                        {}},
        // Stored bindings are read in stored form too, so the default
        // "Control+Space" counts as taken.
        CanRegisterCase{
            "orientation_default", std::nullopt, std::nullopt, "", "Control+Space", "false", {}},
        CanRegisterCase{
            "orientation_removed",
            R"({"key_binding_toggle_toolbar_orientation":"[NULL]"})",
            std::nullopt,
            "",
            "Control+Space",
            "true",
            {"shortcuts register CmdOrCtrl+Space", "shortcuts unregister CmdOrCtrl+Space"}},
        CanRegisterCase{
            "removed_show_hide_frees_it",
            R"({"key_binding_show_hide_app":"[NULL]"})",
            std::nullopt,
            "",
            "Control+Shift+D",
            "true",
            {"shortcuts register CmdOrCtrl+Shift+D", "shortcuts unregister CmdOrCtrl+Shift+D"}},
        CanRegisterCase{"empty", std::nullopt, std::nullopt, "", "", "true", {}},
        CanRegisterCase{"null_marker", std::nullopt, std::nullopt, "", "[NULL]", "true", {}},
        // Registered with the service though no longer stored (after the tray's reset, say).
        CanRegisterCase{"registered_not_stored",
                        std::nullopt,
                        "CmdOrCtrl+Alt+P",
                        "",
                        "Control+Alt+P",
                        "false",
                        {}},
        // The key service refuses a second spelling of a registered combination.
        CanRegisterCase{"registered_in_another_spelling",
                        std::nullopt,
                        "CmdOrCtrl+Alt+P",
                        "",
                        "control+alt+p",
                        "false",
                        {}},
        CanRegisterCase{"held_by_another_program",
                        std::nullopt,
                        std::nullopt,
                        "shortcuts register",
                        "Control+Alt+P",
                        "false",
                        {"shortcuts register CmdOrCtrl+Alt+P"}},
        // A probe that cannot be taken back stays until the next registration: still true.
        CanRegisterCase{"unregister_fails", std::nullopt, std::nullopt, "shortcuts unregister",
                        "Control+Alt+P", "true", kProbe, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShortcutCommandsTest, CanRegisterFailsWithTheLoadError) {
  write_settings("{\"language\":");
  const std::string load_error = load_settings(folder_ / "settings.json").error();
  EXPECT_EQ(call("can_register_shortcut", R"({"value":"Control+Alt+P"})"), "error: " + load_error);
  EXPECT_THAT(calls_starting("shortcuts"), IsEmpty());
}

TEST_F(ShortcutCommandsTest, CanRegisterNeedsATextValue) {
  EXPECT_THAT(call("can_register_shortcut", "{}"), ::testing::StartsWith("error: "));
  EXPECT_THAT(call("can_register_shortcut", R"({"value":null})"), ::testing::StartsWith("error: "));
  EXPECT_THAT(calls_starting("shortcuts"), IsEmpty());
}

// ---- set_shortcut ----

TEST_F(ShortcutCommandsTest, SetShortcutStoresTheStoredFormRegistersItAtOnceAndRefreshes) {
  ASSERT_TRUE(shell_.shortcuts().register_accelerator("CmdOrCtrl+Shift+D"));
  shell_.log().clear();

  EXPECT_EQ(
      call("set_shortcut", R"({"key":"key_binding_show_hide_app","value":"Control+Shift+K"})"),
      R"({"success":true})");
  EXPECT_EQ(stored()["key_binding_show_hide_app"], "CmdOrCtrl+Shift+K");
  EXPECT_THAT(registered(), ElementsAre("CmdOrCtrl+Shift+K"));
  auto expected =
      std::vector<std::string>{"shortcuts unregister_all", "shortcuts register CmdOrCtrl+Shift+K"};
  for (const auto& emit : refresh_of_current_view()) expected.push_back(emit);
  EXPECT_THAT(shell_.calls(), ElementsAreArray(expected));
  EXPECT_NE(expected[2].find("\"key_binding_show_hide_app\":\"Control+Shift+K\""),
            std::string::npos)
      << "the pages get the page form";
}

struct SetShortcutCase {
  std::string name;
  friend void PrintTo(const SetShortcutCase& c, std::ostream* os) { *os << c.name; }
  std::string args;
  std::string member;
  std::optional<json> stored;  // none: the member is gone from the file
  std::vector<std::string> registered;
};

class SetShortcut : public ShortcutCommandsTest,
                    public ::testing::WithParamInterface<SetShortcutCase> {};

TEST_P(SetShortcut, StoresOrRemovesTheMemberAndRegistersTheShowHideBindingAgain) {
  const auto& row = GetParam();
  write_settings(
      R"({"key_binding_show_hide_app":"Alt+F4","key_binding_show_hide_toolbar":"Alt+T"})");
  EXPECT_EQ(call("set_shortcut", row.args), R"({"success":true})");
  const json file = stored();
  if (row.stored) {
    EXPECT_EQ(file[row.member], *row.stored);
  } else {
    EXPECT_FALSE(file.contains(row.member));
  }
  EXPECT_THAT(registered(), ElementsAreArray(row.registered));
  EXPECT_EQ(calls_starting("emit").size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetShortcut,
    ::testing::Values(SetShortcutCase{"null_removes_and_the_default_applies",
                                      R"({"key":"key_binding_show_hide_app","value":null})",
                                      "key_binding_show_hide_app",
                                      std::nullopt,
                                      {"CmdOrCtrl+Shift+D"}},
                      SetShortcutCase{"missing_value_counts_as_null",
                                      R"({"key":"key_binding_show_hide_app"})",
                                      "key_binding_show_hide_app",
                                      std::nullopt,
                                      {"CmdOrCtrl+Shift+D"}},
                      SetShortcutCase{"null_marker_leaves_no_shortcut",
                                      R"({"key":"key_binding_show_hide_app","value":"[NULL]"})",
                                      "key_binding_show_hide_app",
                                      json("[NULL]"),
                                      {}},
                      SetShortcutCase{
                          "an_overlay_binding_registers_nothing_new",
                          R"({"key":"key_binding_show_hide_toolbar","value":"Control+Alt+T"})",
                          "key_binding_show_hide_toolbar",
                          json("CmdOrCtrl+Alt+T"),
                          {"Alt+F4"}},
                      SetShortcutCase{"any_member_name",
                                      R"({"key":"my_own","value":"Control"})",
                                      "my_own",
                                      json("CmdOrCtrl"),
                                      {"Alt+F4"}}),
    [](const auto& info) { return info.param.name; });

struct SetShortcutFailureCase {
  std::string name;
  friend void PrintTo(const SetShortcutFailureCase& c, std::ostream* os) { *os << c.name; }
  std::string file;       // "" for none
  bool folder_is_a_file;  // the settings file cannot be written
  std::string fail_rule;  // a fake failure
  std::string error;      // "<load>" or "<save>" for the store's own texts
  bool stored;            // the new value reached the file
  bool registered;        // registration ran
};

class SetShortcutFailure : public ::testing::TestWithParam<SetShortcutFailureCase> {};

TEST_P(SetShortcutFailure, RejectsWithTheTextAndKeepsWhatHappenedBefore) {
  const auto& row = GetParam();
  testing::TempFolder folder;
  auto path = folder / "settings.json";
  if (row.folder_is_a_file) {
    testing::write_text(folder / "file", "");
    path = folder / "file" / "settings.json";
  }
  if (!row.file.empty()) testing::write_text(path, row.file);
  std::string expected = row.error;
  if (expected == "<load>") expected = load_settings(path).error();
  if (expected == "<save>") expected = save_settings(path, default_settings()).error();

  FakeShell shell;
  shell.add_window("main", true);
  shell.state().manage(testing::make_state(path));
  if (!row.fail_rule.empty()) shell.fail(row.fail_rule, "delivery refused");
  auto [page_call, responder] = make_page_call(
      "set_shortcut", R"({"key":"key_binding_show_hide_app","value":"Control+Alt+K"})", "settings",
      "vellumio://localhost/settings.html");
  ASSERT_TRUE(dispatch_command(shell, page_call));
  if (expected.empty()) {
    EXPECT_EQ(responder->error(), std::nullopt);
  } else {
    EXPECT_EQ(responder->error(), std::optional<std::string>(expected));
  }

  auto after = load_settings(path);
  EXPECT_EQ(after && after.value()["key_binding_show_hide_app"] == "CmdOrCtrl+Alt+K", row.stored);
  EXPECT_EQ(shell.log().contains("shortcuts unregister_all"), row.registered);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetShortcutFailure,
    ::testing::Values(
        SetShortcutFailureCase{"load", "[1,", false, "", "<load>", false, false},
        SetShortcutFailureCase{"save", "", true, "", "<save>", false, false},
        // After the save the value stays stored and registered; the page is still told no.
        SetShortcutFailureCase{"delivery_to_main", "", false, "emit main", "delivery refused", true,
                               true},
        // The settings window not being told is nobody's failure.
        SetShortcutFailureCase{"delivery_to_settings", "", false, "emit settings", "", true, true}),
    [](const auto& info) { return info.param.name; });

// ---- reset_shortcuts_tab ----

TEST_F(ShortcutCommandsTest,
       ResetShortcutsTabRestoresTheTabsMembersRegistersAndAnswersThePageForm) {
  write_settings(R"({
    "key_binding_show_hide_app": "CmdOrCtrl+Shift+K",
    "key_binding_clear_desk": "[NULL]",
    "key_binding_toggle_toolbar_orientation": "Alt+O",
    "toolbar_items": {"tool_pen": {"enabled": false, "shortcut": "P"}, "extra_item": {"enabled": true, "shortcut": ""}},
    "custom_colors": {"2": "#112233"},
    "language": "fr",
    "mine": 1
  })");
  ASSERT_TRUE(shell_.shortcuts().register_accelerator("CmdOrCtrl+Shift+K"));

  const std::string answer = call("reset_shortcuts_tab");

  const json defaults = default_settings();
  const json file = stored();
  for (const char* member : {"key_binding_show_hide_app", "key_binding_show_hide_toolbar",
                             "key_binding_show_hide_whiteboard", "key_binding_show_hide_drawings",
                             "key_binding_clear_desk", "key_binding_toggle_toolbar_orientation",
                             "toolbar_items", "custom_colors"}) {
    EXPECT_EQ(file[member], defaults[member]) << member;
  }
  EXPECT_EQ(file["custom_colors"], json::object());
  EXPECT_EQ(file["language"], "fr");
  EXPECT_EQ(file["mine"], 1);
  EXPECT_THAT(registered(), ElementsAre("CmdOrCtrl+Shift+D"));
  EXPECT_THAT(calls_starting("emit"), ElementsAreArray(refresh_of_current_view()));

  json expected = {
      {"success", true},
      {"key_binding_show_hide_app", "Control+Shift+D"},
      {"key_binding_show_hide_toolbar", "Control+B"},
      {"key_binding_show_hide_whiteboard", "Control+K"},
      {"key_binding_show_hide_drawings", "Control+I"},
      {"key_binding_clear_desk", "Control+L"},
      {"key_binding_toggle_toolbar_orientation", "Control+Space"},
      {"toolbar_items", defaults["toolbar_items"]},
  };
  EXPECT_EQ(answer, expected.dump()) << "members in byte order";
}

TEST_F(ShortcutCommandsTest, ResetShortcutsTabFailsWithTheLoadErrorAndChangesNothing) {
  write_settings("{\"key_binding_show_hide_app\":");
  const std::string load_error = load_settings(folder_ / "settings.json").error();
  EXPECT_EQ(call("reset_shortcuts_tab"), "error: " + load_error);
  EXPECT_EQ(testing::read_text(folder_ / "settings.json"), "{\"key_binding_show_hide_app\":");
  EXPECT_THAT(calls_starting("shortcuts"), IsEmpty());
}

TEST_F(ShortcutCommandsTest, ResetShortcutsTabWhoseRefreshFailsStillResetAndRegistered) {
  write_settings(R"({"key_binding_show_hide_app":"Alt+F4"})");
  shell_.fail("emit main", "main is gone");
  EXPECT_EQ(call("reset_shortcuts_tab"), "error: main is gone");
  EXPECT_EQ(stored()["key_binding_show_hide_app"], "CmdOrCtrl+Shift+D");
  EXPECT_THAT(registered(), ElementsAre("CmdOrCtrl+Shift+D"));
}

}  // namespace
}  // namespace vellumio
