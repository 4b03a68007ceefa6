// The fake shell's own rules that every other test leans on: failure
// matching, missing windows, what every shell refuses, the work queue and
// the recording responder.
#include "platform/fake/fake_shell.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/fake/recording_responder.hpp"
#include "platform/screen_capture.hpp"
#include "platform/shell_refusals.hpp"

namespace vellumio::platform::fake {
namespace {

using ::testing::ElementsAreArray;

TEST(CallLog, FailureRulesMatchWholeWordsAndTheLongestWins) {
  CallLog log;
  log.fail("show", "any show");
  log.fail("show main", "overlay show");
  EXPECT_EQ(log.record("show main").error(), "overlay show");
  EXPECT_EQ(log.record("show settings").error(), "any show");
  EXPECT_TRUE(log.record("shown main"));  // not the word "show"
  log.clear_failure("show");
  EXPECT_TRUE(log.record("show settings"));
  EXPECT_THAT(log.entries(),
              ElementsAreArray({"show main", "show settings", "shown main", "show settings"}));
}

TEST(FakeShell, OperationsOnAMissingWindowFailAndAreRecorded) {
  FakeShell shell;
  // The program's own shell words these failures the same way.
  EXPECT_EQ(shell.show_window("settings").error(), "no window labelled \"settings\"");
  EXPECT_EQ(shell.is_window_visible("settings").error(), "no window labelled \"settings\"");
  EXPECT_THAT(shell.calls(), ElementsAreArray({"show settings", "is_visible settings"}));
}

TEST(FakeShell, OneWindowPerLabel) {
  FakeShell shell;
  WindowAttributes attributes;
  attributes.label = "settings";
  EXPECT_TRUE(shell.create_window(attributes));
  EXPECT_EQ(shell.create_window(attributes).error(),
            "a window labelled \"settings\" exists already");
}

// The program's shell runs the same table (src/platform/gtk/tests).
TEST(FakeShell, RefusesWhatEveryShellRefusesBeforeItRecordsAnything) {
  FakeShell shell;
  shell.add_window("main", true);
  testing::expect_window_refusals(shell, "main");
  EXPECT_EQ(shell.window("main")->rect, Rect{});
  // Only the emit to a missing window got as far as the backend.
  EXPECT_THAT(shell.calls(), ElementsAreArray({"emit nowhere ping {}"}));
}

TEST(FakeGlobalShortcuts, RefusesWhatEveryKeyServiceRefuses) {
  FakeShell shell;
  testing::expect_shortcut_refusals(shell.shortcuts());
  EXPECT_THAT(shell.calls(),
              ElementsAreArray({"shortcuts register CmdOrCtrl+Shift+D",
                                "shortcuts unregister CmdOrCtrl+Shift+D",
                                "shortcuts register Control+Shift+d", "shortcuts unregister_all"}));
}

TEST(FakeShell, QueuedWorkRunsInOrderIncludingWorkItQueues) {
  FakeShell shell;
  std::vector<int> order;
  shell.spawn([&] {
    order.push_back(1);
    shell.spawn([&] { order.push_back(3); });
  });
  (void)shell.spawn_thread([&] { order.push_back(2); });
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(shell.run_pending(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(FakeShell, BuildProgramShellIsTheFakeWithTheGivenOptions) {
  ShellOptions options;
  options.app_name = "Vellumio";
  auto shell = build_program_shell(options);
  ASSERT_TRUE(shell);
  auto* fake = dynamic_cast<FakeShell*>(shell.value().get());
  ASSERT_NE(fake, nullptr);
  EXPECT_EQ(fake->options().app_name, "Vellumio");
}

TEST(FakeScreenCapture, AnswersTheGivenFrameRecordsAreasAndFailsOnRequest) {
  FakeShell shell;
  ScreenCapture& capture = shell.screen_capture();
  auto black = capture.capture(Rect{10, 20, 2, 1});
  ASSERT_TRUE(black);
  EXPECT_EQ(black.value().rgba, (std::vector<std::uint8_t>{0, 0, 0, 255, 0, 0, 0, 255}));
  EXPECT_FALSE(capture.capture(Rect{0, 0, 0, 5})) << "empty area";

  shell.fake_screen_capture().set_frame(Image{1, 1, {9, 8, 7, 255}});
  shell.fake_screen_capture().set_monitors({Monitor{"DP-1", Rect{0, 0, 1920, 1080}, 1.0}});
  EXPECT_EQ(capture.capture(Rect{0, 0, 1920, 1080}).value().rgba,
            (std::vector<std::uint8_t>{9, 8, 7, 255}));
  EXPECT_EQ(capture.monitors().value().at(0).name, "DP-1");
  shell.fail("screen_capture capture", "no screen");
  EXPECT_EQ(capture.capture(Rect{0, 0, 4, 4}).error(), "no screen");

  EXPECT_EQ(shell.fake_screen_capture().captured_areas().size(), 4u);
  EXPECT_THAT(
      shell.calls(),
      ElementsAreArray({"screen_capture capture 10 20 2 1", "screen_capture capture 0 0 0 5",
                        "screen_capture capture 0 0 1920 1080", "screen_capture monitors",
                        "screen_capture capture 0 0 4 4"}));
}

TEST(RecordingResponder, KeepsTheFirstAnswerAndCountsAll) {
  auto [call, responder] = make_page_call("hide_app");
  call.responder->resolve("null");
  call.responder->reject("late");
  EXPECT_EQ(responder->value(), "null");
  EXPECT_FALSE(responder->error());
  EXPECT_EQ(responder->answer_count(), 2);
}

}  // namespace
}  // namespace vellumio::platform::fake
