// Every command's answer against the shape the answer table declares (the
// shape the pages' generated types promise), run through the dispatcher on
// the fake shell; and the shape check itself refusing answers that differ.
#include "channel/answer_shapes.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dispatch/dispatcher.hpp"
#include "fixtures/fake_http_server.hpp"
#include "fixtures/settings_fixture.hpp"
#include "platform/fake/fake_shell.hpp"
#include "platform/fake/recording_responder.hpp"

namespace vellumio {
namespace {

using nlohmann::json;
using platform::fake::FakeShell;
using platform::fake::make_page_call;

// Arguments a page could send, by member; the values are ones the commands
// accept.
json sample_arguments(const CommandEntry& command) {
  json args = json::object();
  for (const ArgRule& arg : command.args) {
    const std::string member(arg.member);
    switch (arg.type) {
      case ArgType::Text: args[member] = "Control+Shift+K"; break;
      case ArgType::OptionalText: args[member] = "Control+Shift+L"; break;
      case ArgType::Bool: args[member] = true; break;
      case ArgType::Integer: args[member] = 7; break;
      case ArgType::Json: args[member] = json{{"enabled", false}}; break;
    }
  }
  if (command.name == "set_settings") args["newSettings"] = {{"theme", "light"}};
  if (command.name == "set_shortcut") args["key"] = "key_binding_clear_desk";
  if (command.name == "open_external_url") args["url"] = "https://example.com/";
  if (command.name == "set_toolbar_item") args["itemKey"] = "tool_pen";
  if (command.name == "startup_metric") {
    args["metric"] = {{"name", "first_paint"}, {"timestampMs", 12}, {"requestDurationMs", 3}};
  }
  return args;
}

class AnswerShapesTest : public ::testing::Test {
 protected:
  AnswerShapesTest() {
    env_.clear_proxies();
    server_.set_response({200, R"({"appVersion":"99.0.0"})"});
    auto client = HttpClient::create();
    EXPECT_TRUE(client) << client.error();
    state_ = std::make_shared<AppState>(folder_ / "config" / "settings.json", server_.base_url(),
                                        std::chrono::steady_clock::now(), client.value());
    std::filesystem::create_directories(state_->settings_path.parent_path());
    shell_.state().manage(state_);
    shell_.fake_system().pictures = folder_ / "Pictures";
    shell_.fake_screen_capture().set_monitors(
        {platform::Monitor{"DP-1", platform::Rect{0, 0, 4, 3}, 1.0}});
  }

  // The command as the settings page sends it; its answer's JSON text.
  std::string run(const CommandEntry& command) {
    // Each command finds the overlay's window, as in a running program (a
    // refresh that cannot tell it fails); quit_app closes it.
    if (!shell_.has_window("main")) shell_.add_window("main", true);
    auto [call, responder] =
        make_page_call(std::string(command.name), sample_arguments(command).dump(), "settings",
                       "vellumio://localhost/settings.html");
    EXPECT_TRUE(dispatch_command(shell_, call));
    shell_.run_pending();
    // The folder picker answers later, as a dialog does.
    while (shell_.fake_dialogs().answer_pick_folder(folder_ / "Shots")) shell_.run_pending();
    EXPECT_EQ(responder->answer_count(), 1);
    if (auto error = responder->error()) return "error: " + *error;
    return responder->value().value_or("<none>");
  }

  test_support::ScopedEnv env_;
  testing::TempFolder folder_;
  test_support::FakeHttpServer server_;
  FakeShell shell_;
  std::shared_ptr<AppState> state_;
};

TEST_F(AnswerShapesTest, EveryAnswerHasTheShapeItsRowDeclares) {
  for (const CommandEntry& command : kCommandTable) {
    SCOPED_TRACE(std::string(command.name));
    const std::string answer = run(command);
    if (answer.starts_with("error: ")) {
      ADD_FAILURE() << answer;
      continue;
    }
    const json value = json::parse(answer);
    auto checked = check_answer(command.answer, value);
    EXPECT_TRUE(checked) << checked.error() << "\n" << answer;
  }
}

TEST(AnswerShapes, EveryAnswerHasOneRow) {
  std::set<Answer> seen;
  for (const AnswerShape& shape : kAnswerShapes) {
    EXPECT_TRUE(seen.insert(shape.answer).second) << static_cast<int>(shape.answer);
  }
  for (const CommandEntry& command : kCommandTable) {
    EXPECT_TRUE(seen.contains(command.answer)) << command.name;
  }
}

TEST(AnswerShapes, AnswersThatDifferFromTheirShapeAreRefused) {
  struct Case {
    Answer answer;
    json value;
    bool fits;
  };
  const Case cases[] = {
      {Answer::Null, nullptr, true},
      {Answer::Null, json::object(), false},
      {Answer::TextOrNull, nullptr, true},
      {Answer::TextOrNull, 3, false},
      {Answer::TextList, json::array({"a", "b"}), true},
      {Answer::TextList, json::array({"a", 1}), false},
      {Answer::Success, {{"success", true}}, true},
      {Answer::Success, {{"success", false}}, false},
      {Answer::Success, {{"success", true}, {"extra", 1}}, false},
      {Answer::SuccessWithMaxStrokeWidth, {{"success", true}}, false},
      {Answer::SuccessWithToolbarItems, {{"success", true}, {"toolbarItems", nullptr}}, true},
      {Answer::SuccessWithToolbarItems, {{"success", true}, {"toolbar_items", nullptr}}, false},
      {Answer::ScreenshotResult, {{"success", true}, {"filepath", "/a.png"}}, true},
      {Answer::ScreenshotResult, {{"success", false}, {"error", "no"}}, true},
      {Answer::ScreenshotResult, {{"success", true}, {"error", "no"}}, false},
      {Answer::ScreenshotResult, {{"success", true}, {"filePath", "/a.png"}}, false},
      {Answer::UpdateCheckResult, {{"status", "unavailable"}, {"currentVersion", "1"}}, true},
      {Answer::UpdateCheckResult, {{"status", "up_to_date"}, {"currentVersion", "1"}}, false},
      {Answer::UpdateCheckResult, {{"status", "newer"}, {"currentVersion", "1"}}, false},
      {Answer::ShortcutsReset, {{"success", true}, {"toolbar_items", nullptr}, {"k", ""}}, true},
      {Answer::Settings, {{"systemLocale", "en"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.dump());
    EXPECT_EQ(static_cast<bool>(check_answer(c.answer, c.value)), c.fits);
  }
}

}  // namespace
}  // namespace vellumio
