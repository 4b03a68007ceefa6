// The screenshot sequence runs in two steps on the async runtime: up to the
// hide event, and once the toolbar is off the screen. The answer is deferred
// across them, and the turn is handed on when the second step (or a failed
// first) ends.
#include "commands/screenshot_commands.hpp"

#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "channel/answer_shapes.hpp"
#include "channel/events.hpp"
#include "channel/shell_errors.hpp"
#include "screenshot/one_at_a_time.hpp"
#include "screenshot/screen_file.hpp"
#include "settings/settings_store.hpp"
#include "system/main_window.hpp"
#include "system/screenshot_folder.hpp"

namespace vellumio::commands {
namespace {

using nlohmann::json;

// Found in the shell's managed state, so each shell has its own.
struct ScreenshotTurns {
  screenshot::OneAtATime turns;
};

std::shared_ptr<ScreenshotTurns> screenshot_turns(platform::Shell& shell) {
  shell.state().manage(std::make_shared<ScreenshotTurns>());
  return shell.state().get<ScreenshotTurns>();
}

struct Screenshot {
  platform::Shell& shell;
  std::shared_ptr<AppState> state;
  DeferredAnswer answer;
  std::shared_ptr<ScreenshotTurns> turns;
  std::string folder;  // set by the first step
};

std::string raised_text(std::string_view what) {
  return shell_errors::command_raised("take_screenshot", what);
}

// The page takes the toolbar out within a frame, but that frame reaches the
// screen later, the later the busier the machine: the capture waits for the
// pause and for the toolbar's area to change on the screen, or for the bound
// alone. Each arrives on its own thread; the one that completes the wait
// captures, once.
class CaptureGate {
 public:
  enum class Arrival { Pause, Change, Bound };

  // True for the one arrival that should capture now.
  bool arrive(Arrival arrival) {
    std::lock_guard lock(mutex_);
    if (started_) return false;
    if (arrival == Arrival::Pause) paused_ = true;
    if (arrival == Arrival::Change) changed_ = true;
    started_ = arrival == Arrival::Bound || (paused_ && changed_);
    return started_;
  }

  // Nothing is to be captured: later arrivals do nothing.
  void cancel() {
    std::lock_guard lock(mutex_);
    started_ = true;
  }

 private:
  std::mutex mutex_;
  bool paused_ = false;
  bool changed_ = false;
  bool started_ = false;
};

// Answers the page, then hands the turn to the next waiting screenshot.
void finish(const std::shared_ptr<Screenshot>& shot, const Result<json>& outcome) {
  shot->answer(outcome);
  if (auto next = shot->turns->turns.leave()) shot->shell.spawn(std::move(*next));
}

Result<std::filesystem::path> capture(Screenshot& shot) {
  try {
    return screenshot::capture_screen_to_file(shot.shell.screen_capture(), shot.folder);
  } catch (const std::exception& e) {
    return make_error(e.what());
  }
}

// Once the toolbar is off the screen: capture, show the toolbar whatever happened, store the
// folder.
void capture_and_show(const std::shared_ptr<Screenshot>& shot) {
  Result<std::filesystem::path> file = capture(*shot);
  (void)emit_to_main_window(shot->shell, event_names::kShowAfterScreenshot);
  Result<json> outcome = json();
  try {
    if (!file) {
      outcome = json{{answer_key(answer_members::kError), file.error()},
                     {answer_key(answer_members::kFailure), false}};
    } else {
      auto stored = modify_settings(shot->state->settings_path, [&](json& settings) -> Status {
        settings["screenshot_folder"] = shot->folder;
        return {};
      });
      if (!stored) {
        outcome = make_error(stored.error());
      } else {
        outcome = json{{answer_key(answer_members::kFilepath), path_text(file.value())},
                       {answer_key(answer_members::kSuccess), true}};
      }
    }
  } catch (const std::exception& e) {
    outcome = make_error(raised_text(e.what()));
  }
  finish(shot, outcome);
}

// Holding the turn: find the folder, hide the toolbar, wait for it to leave
// the screen.
void hide_and_wait(const std::shared_ptr<Screenshot>& shot) {
  using Arrival = CaptureGate::Arrival;
  auto gate = std::make_shared<CaptureGate>();
  try {
    auto folder = resolve_screenshot_folder(shot->shell, *shot->state);
    if (!folder) return finish(shot, make_error(folder.error()));
    shot->folder = std::move(folder).value();
    // Watched from before the event, so no frame of the page escapes it. The
    // page answers with where its toolbar was once the frame without it is
    // committed; the watch waits for that area to change on the screen. A
    // missing or hidden overlay, or one that shows no such change, leaves the
    // pause or the bound to decide.
    Status hidden = shot->shell.emit_and_watch_change(
        kMainWindowLabel, std::string(event_names::kHideForScreenshot), "null", kToolbarHideBound,
        [shot, gate](const Status&) {
          // On the main thread: capturing and encoding belong on a worker.
          if (gate->arrive(Arrival::Change)) shot->shell.spawn([shot] { capture_and_show(shot); });
        });
    if (!hidden) {
      gate->cancel();
      return finish(shot, make_error(hidden.error()));
    }
  } catch (const std::exception& e) {
    gate->cancel();
    return finish(shot, make_error(raised_text(e.what())));
  }
  shot->shell.spawn_after(kToolbarHidePause, [shot, gate] {
    if (gate->arrive(Arrival::Pause)) capture_and_show(shot);
  });
  shot->shell.spawn_after(kToolbarHideBound, [shot, gate] {
    if (gate->arrive(Arrival::Bound)) capture_and_show(shot);
  });
}

}  // namespace

Result<json> take_screenshot(CommandCall& call) {
  auto shot = std::make_shared<Screenshot>(
      Screenshot{call.shell, call.state, call.defer(), screenshot_turns(call.shell), {}});
  auto start = [shot] { hide_and_wait(shot); };
  if (shot->turns->turns.enter(start)) start();
  return json();
}

}  // namespace vellumio::commands
