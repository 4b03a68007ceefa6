// take_screenshot against the fake shell: the event and timer sequence, the
// two answer shapes, the stored folder, and screenshots one at a time.
#include "commands/screenshot_commands.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "dispatch/dispatcher.hpp"
#include "fixtures/png_reader.hpp"
#include "fixtures/settings_fixture.hpp"
#include "platform/fake/fake_shell.hpp"
#include "platform/fake/recording_responder.hpp"

namespace vellumio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::fake::FakeShell;
using platform::fake::make_page_call;
using platform::fake::RecordingResponder;

class TakeScreenshotTest : public ::testing::Test {
 protected:
  TakeScreenshotTest() : state_(testing::make_state(folder_ / "config" / "settings.json")) {
    shell_.state().manage(state_);
    // The overlay's window, which the screenshot's events go to.
    shell_.add_window("main", true);
    shell_.fake_system().pictures = folder_ / "Pictures";
    shell_.fake_screen_capture().set_monitors(
        {platform::Monitor{"DP-1", platform::Rect{0, 0, 4, 3}, 1.0}});
    fs::create_directories(state_->settings_path.parent_path());
  }

  std::shared_ptr<RecordingResponder> dispatch() {
    auto [page_call, responder] = make_page_call("take_screenshot");
    EXPECT_TRUE(dispatch_command(shell_, page_call));
    return responder;
  }

  // The calls that make up a screenshot, in order.
  std::vector<std::string> sequence() const {
    std::vector<std::string> kept;
    for (const auto& call : shell_.calls()) {
      if (call.starts_with("emit ") || call.starts_with("spawn_after") ||
          call.starts_with("watch_window_change") || call.starts_with("screen_capture capture")) {
        kept.push_back(call);
      }
    }
    return kept;
  }

  void store_folder(const std::string& folder) {
    testing::write_text(state_->settings_path, json{{"screenshot_folder", folder}}.dump());
  }

  testing::TempFolder folder_;
  FakeShell shell_;
  std::shared_ptr<AppState> state_;
};

const std::vector<std::string> kWholeSequence = {
    "emit main hide_for_screenshot null",
    "watch_window_change main 3000",
    "spawn_after 100",
    "spawn_after 3000",
    "screen_capture capture 0 0 4 3",
    "emit main show_after_screenshot null",
};

size_t captures(const FakeShell& shell) {
  size_t count = 0;
  for (const auto& call : shell.calls()) count += call.starts_with("screen_capture capture");
  return count;
}

TEST_F(TakeScreenshotTest, HidesWaitsCapturesShowsAndStoresTheDefaultFolder) {
  auto responder = dispatch();
  shell_.run_pending();

  EXPECT_EQ(sequence(), kWholeSequence);
  ASSERT_TRUE(responder->value()) << responder->error().value_or("");
  const std::string folder = (folder_ / "Pictures/Screenshots").string();
  const json answer = json::parse(*responder->value());
  // Members in byte order of their names, as every native object.
  EXPECT_EQ(*responder->value(), answer.dump());
  EXPECT_EQ(answer["success"], true);
  const std::string path = answer["filepath"];
  EXPECT_TRUE(std::regex_match(
      path, std::regex(folder + "/Vellumio_\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d\\.png")))
      << path;
  EXPECT_EQ(testing::decode_png(testing::read_file_bytes(path)).width, 4);
  EXPECT_EQ(testing::read_json(state_->settings_path)["screenshot_folder"], folder);
}

// The queued work, in order: the pause (100 ms), then the bound (3000 ms);
// the overlay's change reaches the screen between them or not at all.
TEST_F(TakeScreenshotTest, TheCaptureWaitsForThePauseAndTheOverlaysChangeOrForTheBound) {
  struct Case {
    const char* what;
    bool change_after_pause;  // else no change shows
  };
  for (const Case c : {Case{"the change shows after the pause", true},
                       Case{"the overlay shows no change", false}}) {
    SCOPED_TRACE(c.what);
    shell_.log().clear();
    shell_.hold_window_changes();
    auto responder = dispatch();
    ASSERT_TRUE(shell_.run_next());  // the turn: hide, then wait
    ASSERT_TRUE(shell_.run_next());  // the pause has passed
    EXPECT_EQ(captures(shell_), 0u) << "captured before the change showed";
    if (c.change_after_pause) {
      shell_.release_window_changes();
      EXPECT_EQ(shell_.calls().back(), "spawn") << "the change starts the capture";
    }
    shell_.run_pending();  // the bound, and the capture
    shell_.release_window_changes();
    shell_.run_pending();
    EXPECT_EQ(captures(shell_), 1u);
    EXPECT_EQ(sequence().back(), "emit main show_after_screenshot null");
    ASSERT_TRUE(responder->value()) << responder->error().value_or("");
    EXPECT_EQ(json::parse(*responder->value())["success"], true);
  }
}

TEST_F(TakeScreenshotTest, AFailedCaptureStillShowsTheToolbarAndLeavesTheSettings) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string error;
  };
  const fs::path file = folder_ / "a-file";
  testing::write_text(file, "x");
  const Case cases[] = {
      {"the stored folder is a regular file", [&] { store_folder(file.string()); }, ""},
      {"the screen cannot be read", [&] { shell_.fail("screen_capture capture", "BadMatch"); },
       "BadMatch"},
      {"no monitor", [&] { shell_.fake_screen_capture().set_monitors({}); },
       "Could not capture screen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::write_text(state_->settings_path, "{}");
    shell_.log().clear();
    c.arrange();
    const std::string settings_before = testing::read_text(state_->settings_path);
    auto responder = dispatch();
    shell_.run_pending();

    EXPECT_EQ(sequence().at(0), "emit main hide_for_screenshot null");
    EXPECT_EQ(sequence().back(), "emit main show_after_screenshot null");
    ASSERT_TRUE(responder->value()) << responder->error().value_or("");
    const json answer = json::parse(*responder->value());
    EXPECT_EQ(answer.size(), 2u);
    EXPECT_EQ(answer["success"], false);
    EXPECT_TRUE(answer["error"].is_string());
    if (!c.error.empty()) {
      EXPECT_EQ(answer["error"], c.error);
    }
    EXPECT_EQ(testing::read_text(state_->settings_path), settings_before);
    shell_.log().clear_failure("screen_capture capture");
    shell_.fake_screen_capture().set_monitors(
        {platform::Monitor{"DP-1", platform::Rect{0, 0, 4, 3}, 1.0}});
  }
}

TEST_F(TakeScreenshotTest, FailuresBeforeTheCaptureAnswerTheirTextAndCaptureNothing) {
  // The settings cannot be read: nothing is sent at all.
  fs::create_directory(state_->settings_path);
  auto unreadable = dispatch();
  shell_.run_pending();
  EXPECT_TRUE(unreadable->error());
  EXPECT_TRUE(sequence().empty());
  fs::remove(state_->settings_path);

  // The hide event cannot be delivered: no capture, no show.
  shell_.log().clear();
  shell_.fail("emit main", "no window labelled main");
  auto undelivered = dispatch();
  shell_.run_pending();
  EXPECT_EQ(undelivered->error(), "no window labelled main");
  EXPECT_EQ(sequence(), (std::vector<std::string>{"emit main hide_for_screenshot null"}));
  EXPECT_FALSE(fs::exists(state_->settings_path));

  // The turn was handed back each time: the next screenshot runs whole.
  shell_.log().clear_failure("emit main");
  shell_.log().clear();
  auto next = dispatch();
  shell_.run_pending();
  EXPECT_EQ(sequence(), kWholeSequence);
  EXPECT_TRUE(next->value());
}

TEST_F(TakeScreenshotTest, AStoredFolderThatIsGoneGivesWayToTheDefaultOne) {
  store_folder((folder_ / "unplugged").string());
  auto responder = dispatch();
  shell_.run_pending();
  ASSERT_TRUE(responder->value()) << responder->error().value_or("");
  const std::string folder = (folder_ / "Pictures/Screenshots").string();
  EXPECT_TRUE(std::string(json::parse(*responder->value())["filepath"]).starts_with(folder + "/"));
  EXPECT_EQ(testing::read_json(state_->settings_path)["screenshot_folder"], folder);
}

TEST_F(TakeScreenshotTest, SettingsThatCannotBeSavedAfterTheCaptureFailTheCommandButKeepTheFile) {
  testing::write_text(state_->settings_path, "{}");
  // Where the settings store writes before it renames: a folder there
  // makes the save fail while the load still works.
  fs::create_directory(state_->settings_path.parent_path() / ".settings.json.tmp");
  auto responder = dispatch();
  shell_.run_pending();

  EXPECT_EQ(sequence(), kWholeSequence);
  EXPECT_TRUE(responder->error());
  EXPECT_EQ(testing::read_text(state_->settings_path), "{}");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "Pictures/Screenshots"),
                          fs::directory_iterator()),
            1);
}

// Notes, beside its answer, its place among the answers.
class OrderedResponder : public RecordingResponder {
 public:
  OrderedResponder(std::vector<int>& answered, int id) : answered_(answered), id_(id) {}
  void resolve(std::string value_json) override {
    answered_.push_back(id_);
    RecordingResponder::resolve(std::move(value_json));
  }
  void reject(std::string error_text) override {
    answered_.push_back(id_);
    RecordingResponder::reject(std::move(error_text));
  }

 private:
  std::vector<int>& answered_;
  int id_;
};

TEST_F(TakeScreenshotTest, CallsDuringAScreenshotWaitAndRunInTheOrderTheyCame) {
  std::vector<int> answered;
  std::vector<std::shared_ptr<OrderedResponder>> responders;
  for (int id = 0; id < 4; ++id) {
    responders.push_back(std::make_shared<OrderedResponder>(answered, id));
    auto [page_call, unused] = make_page_call("take_screenshot");
    page_call.responder = responders.back();
    ASSERT_TRUE(dispatch_command(shell_, page_call));
  }
  shell_.run_pending();

  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i)
    expected.insert(expected.end(), kWholeSequence.begin(), kWholeSequence.end());
  EXPECT_EQ(sequence(), expected);
  EXPECT_EQ(answered, (std::vector<int>{0, 1, 2, 3}));
  // Names carry the second and a taken name gets _1, _2...: a later file
  // sorts after an earlier one, so the files were written in call order.
  std::vector<std::string> paths;
  for (const auto& responder : responders) {
    ASSERT_TRUE(responder->value()) << responder->error().value_or("");
    paths.push_back(json::parse(*responder->value())["filepath"]);
  }
  for (std::size_t i = 1; i < paths.size(); ++i) EXPECT_LT(paths[i - 1], paths[i]);
  for (const auto& path : paths) EXPECT_TRUE(fs::is_regular_file(path)) << path;
}

}  // namespace
}  // namespace vellumio
