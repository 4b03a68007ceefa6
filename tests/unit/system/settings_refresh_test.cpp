// The refresh step: the view to `main`, then `settings`, then the tray
// texts, and which failure stops where.
#include "system/settings_refresh.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures/settings_fixture.hpp"
#include "platform/fake/fake_shell.hpp"
#include "settings/settings_store.hpp"
#include "settings/settings_view.hpp"
#include "system/tray_menu.hpp"

namespace vellumio {
namespace {

using nlohmann::json;
using platform::fake::FakeShell;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

template <class T>
void poison(PoisonableMutex<T>& mutex) {
  try {
    auto guard = mutex.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
}

class SettingsRefreshTest : public ::testing::Test {
 public:  // the table rows prepare through it
  SettingsRefreshTest() : state_(testing::make_state(folder_ / "settings.json")) {
    shell_.state().manage(state_);
    shell_.add_window("main", true);
    shell_.fake_system().languages = {"en-US"};
    EXPECT_TRUE(build_tray(shell_));
    shell_.log().clear();
  }

  void write_settings(const std::string& text) {
    testing::write_text(folder_ / "settings.json", text);
  }
  std::string view() { return settings_view(shell_, *state_).value().dump(); }
  std::vector<std::string> tray_texts() { return shell_.fake_tray().item_texts(); }

  testing::TempFolder folder_;
  FakeShell shell_;
  std::shared_ptr<AppState> state_;
};

TEST_F(SettingsRefreshTest, TellsMainThenSettingsTheSameViewThenSetsTheTrayTexts) {
  write_settings(R"({"language":"fr","key_binding_clear_desk":"CmdOrCtrl+Alt+L"})");
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(broadcast_settings_refresh(shell_));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

  const std::string payload = view();
  EXPECT_NE(payload.find(R"("key_binding_clear_desk":"Control+Alt+L")"), std::string::npos);
  EXPECT_NE(payload.find(R"("language":"fr")"), std::string::npos);
  std::vector<std::string> expected{"emit main refresh_settings " + payload,
                                    "emit settings refresh_settings " + payload};
  const auto& french = tray_menu_labels("fr");
  for (std::size_t k = 0; k < kTrayItemIds.size(); ++k) {
    expected.push_back("tray set_item_text " + std::string(kTrayItemIds[k]) + " " +
                       std::string(french[k]));
  }
  // No other event (no reset_screen) and no shortcut registration.
  EXPECT_THAT(shell_.calls(), ElementsAreArray(expected));
}

TEST_F(SettingsRefreshTest, FromAWorkerTheTrayTextsAreStillSet) {
  write_settings(R"({"language":"de"})");
  shell_.set_on_main_thread(false);
  ASSERT_TRUE(broadcast_settings_refresh(shell_));
  EXPECT_EQ(tray_texts().front(), "App Anzeigen/Ausblenden");
}

struct RefreshFailureCase {
  std::string name;
  friend void PrintTo(const RefreshFailureCase& c, std::ostream* os) { *os << c.name; }
  std::function<void(SettingsRefreshTest&, FakeShell&, AppState&)> prepare;
  std::string error;                    // "" for success; "<load>" for the load's own text
  std::vector<std::string> emitted_to;  // labels told, in order
  bool tray_set;
  std::string stderr_text;
};

class RefreshFailure : public SettingsRefreshTest,
                       public ::testing::WithParamInterface<RefreshFailureCase> {};

TEST_P(RefreshFailure, StopsWhereTheRuleSays) {
  const auto& row = GetParam();
  write_settings(R"({"language":"ru"})");
  row.prepare(*this, shell_, *state_);
  std::string expected = row.error;
  if (expected == "<load>") expected = load_settings(folder_ / "settings.json").error();

  ::testing::internal::CaptureStderr();
  Status status = broadcast_settings_refresh(shell_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.stderr_text);
  if (expected.empty()) {
    EXPECT_TRUE(status);
  } else {
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error(), expected);
  }
  std::vector<std::string> told;
  bool tray_set = false;
  for (const auto& call : shell_.calls()) {
    if (call.starts_with("emit ")) told.push_back(call.substr(5, call.find(' ', 5) - 5));
    tray_set = tray_set || call.starts_with("tray set_item_text");
  }
  EXPECT_THAT(told, ElementsAreArray(row.emitted_to));
  EXPECT_EQ(tray_set, row.tray_set);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefreshFailure,
    ::testing::Values(RefreshFailureCase{"malformed_file",
                                         [](SettingsRefreshTest& t, FakeShell&, AppState&) {
                                           t.write_settings("{\"a\":}");
                                         },
                                         "<load>",
                                         {},
                                         false,
                                         ""},
                      RefreshFailureCase{"main_refuses",
                                         [](SettingsRefreshTest&, FakeShell& s, AppState&) {
                                           s.fail("emit main", "main refused");
                                         },
                                         "main refused",
                                         {"main"},
                                         false,
                                         ""},
                      RefreshFailureCase{"main_window_missing",
                                         [](SettingsRefreshTest&, FakeShell& s, AppState&) {
                                           ASSERT_TRUE(s.close_window("main"));
                                         },
                                         "no window labelled \"main\"",
                                         {"main"},
                                         false,
                                         ""},
                      RefreshFailureCase{"settings_refuses",
                                         [](SettingsRefreshTest&, FakeShell& s, AppState&) {
                                           s.fail("emit settings", "no settings window");
                                         },
                                         "",
                                         {"main", "settings"},
                                         true,
                                         ""},
                      RefreshFailureCase{
                          "tray_lock_poisoned",
                          [](SettingsRefreshTest&, FakeShell&, AppState& st) {
                            poison(st.tray_items);
                          },
                          "",
                          {"main", "settings"},
                          false,
                          "[Vellumio] refresh_tray_menu failed: tray menu lock poisoned\n"},
                      RefreshFailureCase{"tray_item_refuses",
                                         [](SettingsRefreshTest&, FakeShell& s, AppState&) {
                                           s.fail("tray set_item_text", "item gone");
                                         },
                                         "",
                                         {"main", "settings"},
                                         true,
                                         "[Vellumio] refresh_tray_menu failed: item gone\n"}),
    [](const auto& info) { return info.param.name; });

TEST(SettingsRefresh, WithoutStateNothingIsSent) {
  FakeShell shell;
  Status status = broadcast_settings_refresh(shell);
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "app state unavailable");
  EXPECT_THAT(shell.calls(), IsEmpty());
}

}  // namespace
}  // namespace vellumio
