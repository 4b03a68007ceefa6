// What every Shell refuses, whichever backend answers: the rules that
// platform/shell.hpp and platform/facilities.hpp state, as one table run
// against the unit tests' fake (tests/unit/platform/fake) and against the
// program's GTK shell (src/platform/gtk/tests), so the two cannot drift.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/accelerator.hpp"
#include "platform/facility_errors.hpp"
#include "platform/shell.hpp"

namespace vellumio::platform::testing {

struct Refusal {
  std::string name;
  std::function<Status()> call;
  std::string error;
};

inline void expect_refusals(const std::vector<Refusal>& refusals) {
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    const Status status = refusal.call();
    ASSERT_FALSE(status) << "accepted";
    EXPECT_EQ(status.error(), refusal.error);
  }
}

// `label` may name a window or none: a size that is not positive is refused
// before anyone looks for the window. No window is labelled "nowhere".
inline void expect_window_refusals(Shell& shell, const std::string& label) {
  const std::string size = "a window size must be positive";
  auto not_json = [](const std::string& event) {
    return "the payload of event " + event + " is not JSON";
  };
  expect_refusals({
      {"zero width", [&] { return shell.set_size(label, 0, 600); }, size},
      {"zero height", [&] { return shell.set_size(label, 800, 0); }, size},
      {"negative width", [&] { return shell.set_size(label, -1, 600); }, size},
      {"negative height", [&] { return shell.set_size(label, 800, -600); }, size},
      {"payload cut short", [&] { return shell.emit(label, "ping", "{\"a\":"); }, not_json("ping")},
      {"empty payload", [&] { return shell.emit(label, "ping", ""); }, not_json("ping")},
      {"two payloads", [&] { return shell.emit(label, "ping", "1 2"); }, not_json("ping")},
      {"script, not JSON", [&] { return shell.emit(label, "ping", "alert(1)"); }, not_json("ping")},
      {"no such window", [&] { return shell.emit("nowhere", "ping", "{}"); },
       errors::no_window_labelled("nowhere")},
  });
}

// `service` registers what it is given (a key service that can grab
// Control+Shift+D), and holds nothing at first.
inline void expect_shortcut_refusals(GlobalShortcuts& service) {
  ASSERT_TRUE(service.registered().empty());
  ASSERT_TRUE(service.register_accelerator("CmdOrCtrl+Shift+D"));
  auto unreadable = [](const std::string& text) { return parse_accelerator(text).error(); };
  const std::string taken = " is already registered as CmdOrCtrl+Shift+D";
  expect_refusals({
      {"unknown modifier", [&] { return service.register_accelerator("Hyper+D"); },
       unreadable("Hyper+D")},
      {"no key", [&] { return service.register_accelerator("Control+"); }, unreadable("Control+")},
      {"empty", [&] { return service.register_accelerator(""); }, unreadable("")},
      {"the same text", [&] { return service.register_accelerator("CmdOrCtrl+Shift+D"); },
       "CmdOrCtrl+Shift+D is already registered"},
      {"a lower-case key", [&] { return service.register_accelerator("Control+Shift+d"); },
       "Control+Shift+d" + taken},
      {"other modifier words", [&] { return service.register_accelerator("shift+ctrl+D"); },
       "shift+ctrl+D" + taken},
      {"unregister unreadable", [&] { return service.unregister_accelerator("Control+Shift+"); },
       unreadable("Control+Shift+")},
      {"unregister what is not registered",
       [&] { return service.unregister_accelerator("Control+Shift+K"); },
       "Control+Shift+K is not registered"},
  });
  EXPECT_EQ(service.registered(), std::vector<std::string>{"CmdOrCtrl+Shift+D"});
  EXPECT_TRUE(service.is_registered("control+shift+d"));
  EXPECT_FALSE(service.is_registered("Control+D"));
  EXPECT_FALSE(service.is_registered("Control+Shift+"));
  // Any spelling takes the registration away.
  EXPECT_TRUE(service.unregister_accelerator("Ctrl+Shift+d"));
  EXPECT_TRUE(service.registered().empty());
  EXPECT_TRUE(service.register_accelerator("Control+Shift+d"));
  EXPECT_TRUE(service.unregister_all());
}

}  // namespace vellumio::platform::testing
