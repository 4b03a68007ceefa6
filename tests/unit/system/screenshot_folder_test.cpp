// The screenshot folder lookup and its two commands, with the picker's
// deferred answer.
#include "system/screenshot_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "dispatch/dispatcher.hpp"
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
using testing::read_json;
using testing::TempFolder;

class ScreenshotFolderTest : public ::testing::Test {
 protected:
  ScreenshotFolderTest() : state_(testing::make_state(folder_ / "config" / "settings.json")) {
    shell_.state().manage(state_);
    shell_.fake_system().pictures = folder_ / "Pictures";
    shell_.fake_system().downloads = folder_ / "Downloads";
    shell_.fake_system().temp = folder_ / "tmp";
    fs::create_directory(folder_ / "tmp");
  }

  std::shared_ptr<RecordingResponder> dispatch(const std::string& name) {
    auto [page_call, responder] = make_page_call(name, "{}", "settings");
    EXPECT_TRUE(dispatch_command(shell_, page_call));
    return responder;
  }

  std::string answer_of(const std::shared_ptr<RecordingResponder>& responder) {
    EXPECT_EQ(responder->answer_count(), 1);
    if (auto error = responder->error()) return "error: " + *error;
    return responder->value().value_or("<none>");
  }

  void store_folder(const std::string& folder) {
    fs::create_directories(state_->settings_path.parent_path());
    testing::write_text(state_->settings_path, json{{"screenshot_folder", folder}}.dump());
  }

  TempFolder folder_;
  FakeShell shell_;
  std::shared_ptr<AppState> state_;
};

TEST_F(ScreenshotFolderTest, ResolvesTheStoredFolderElseScreenshotsUnderAKnownFolder) {
  // Fresh installation: Pictures/Screenshots, created.
  EXPECT_EQ(resolve_screenshot_folder(shell_, *state_).value(),
            (folder_ / "Pictures/Screenshots").string());
  EXPECT_TRUE(fs::is_directory(folder_ / "Pictures/Screenshots"));

  // A stored folder or file that exists is answered unchanged.
  fs::create_directory(folder_ / "mine");
  testing::write_text(folder_ / "a-file", "x");
  for (auto stored : {folder_ / "mine", folder_ / "a-file"}) {
    store_folder(stored.string());
    EXPECT_EQ(resolve_screenshot_folder(shell_, *state_).value(), stored.string());
  }
  // Deleted: the default again; the stored text stays.
  store_folder((folder_ / "gone").string());
  EXPECT_EQ(resolve_screenshot_folder(shell_, *state_).value(),
            (folder_ / "Pictures/Screenshots").string());
  EXPECT_EQ(read_json(state_->settings_path)["screenshot_folder"], (folder_ / "gone").string());

  // No Pictures: Downloads; neither: this user's private folder in the
  // temporary folder, never the shared temporary folder itself.
  shell_.fake_system().pictures.reset();
  EXPECT_EQ(resolve_screenshot_folder(shell_, *state_).value(),
            (folder_ / "Downloads/Screenshots").string());
  shell_.fake_system().downloads.reset();
  EXPECT_EQ(resolve_screenshot_folder(shell_, *state_).value(),
            (folder_ / "tmp/VellumioTessel-1000/Screenshots").string());
  EXPECT_FALSE(fs::exists(folder_ / "tmp/Screenshots"));
}

// With no Pictures and no Downloads the first screenshot's folder is the
// private one in the temporary folder, and it is stored. After a reboot (or a
// cleaner) anyone may make that path first: the stored folder is used only
// while it is still in a private folder of this user.
TEST_F(ScreenshotFolderTest, AStoredTemporaryFolderIsUsedOnlyWhileItIsOursAlone) {
  shell_.fake_system().pictures.reset();
  shell_.fake_system().downloads.reset();
  const fs::path temp = folder_ / "tmp";
  const fs::path usual = temp / "VellumioTessel-1000";
  const fs::path stored = usual / "Screenshots";
  const fs::path elsewhere = folder_ / "elsewhere";
  const auto our_user = shell_.fake_system().user;

  struct Case {
    const char* name;
    std::function<void()> after_reboot;  // what stands at the stored path then
    bool used;
  };
  const Case cases[] = {
      {"still ours", [] {}, true},
      {"made again by another user, open to all",
       [&] {
         fs::remove_all(usual);
         fs::create_directories(stored);
         ::chmod(usual.c_str(), 0777);
         // Where the tests run as the superuser, truly another user's.
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(usual.c_str(), 65534, 65534), 0);
         }
       },
       false},
      {"ours by mode, but another user's by owner",
       [&] { shell_.fake_system().user = our_user + 1; }, false},
      {"swapped for a link to a folder of someone else's",
       [&] {
         fs::remove_all(usual);
         fs::create_directories(elsewhere / "Screenshots");
         ::chmod(elsewhere.c_str(), 0777);
         fs::create_directory_symlink(elsewhere, usual);
       },
       false},
  };
  for (const auto& c : cases) {
    fs::remove_all(temp);
    fs::remove_all(elsewhere);
    fs::create_directory(temp);
    ::chmod(temp.c_str(), 0777);  // a temporary folder without the sticky bit
    shell_.fake_system().user = our_user;
    // The first screenshot's folder, stored as a screenshot stores it.
    auto first = resolve_screenshot_folder(shell_, *state_);
    ASSERT_TRUE(first) << c.name << ": " << first.error();
    ASSERT_EQ(first.value(), stored.string()) << c.name;
    store_folder(first.value());

    c.after_reboot();
    auto later = resolve_screenshot_folder(shell_, *state_);
    if (c.used) {
      ASSERT_TRUE(later) << c.name << ": " << later.error();
      EXPECT_EQ(later.value(), stored.string()) << c.name;
      continue;
    }
    // Never the stored path, nor the folder behind it; a fresh private
    // folder where one can be had.
    if (later) {
      EXPECT_FALSE(later.value().starts_with(usual.string() + "/"))
          << c.name << ": " << later.value();
      struct stat info {};
      ASSERT_EQ(::lstat(fs::path(later.value()).parent_path().c_str(), &info), 0) << c.name;
      EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    } else {
      EXPECT_THAT(later.error(), ::testing::EndsWith("is not a private folder of this user"))
          << c.name;
    }
    EXPECT_EQ(answer_of(dispatch("get_screenshot_folder")).find(stored.string()), std::string::npos)
        << c.name;
  }

  // The temporary folder itself, picked or stored, is never used.
  shell_.fake_system().user = our_user;
  store_folder(temp.string());
  auto shared = resolve_screenshot_folder(shell_, *state_);
  EXPECT_TRUE(!shared || shared.value() != temp.string()) << (shared ? shared.value() : "");
}

TEST_F(ScreenshotFolderTest, NoPrivateTemporaryFolderIsAnErrorNotTheSharedFolder) {
  shell_.fake_system().pictures.reset();
  shell_.fake_system().downloads.reset();
  shell_.fake_system().private_temp_error = "/tmp/VellumioTessel-1000 is not a private folder";
  auto folder = resolve_screenshot_folder(shell_, *state_);
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "/tmp/VellumioTessel-1000 is not a private folder");
  EXPECT_EQ(answer_of(dispatch("get_screenshot_folder")),
            "error: /tmp/VellumioTessel-1000 is not a private folder");
}

TEST_F(ScreenshotFolderTest, AFolderThatCannotBeCreatedGivesItsBase) {
  // "Screenshots" exists as a file, so it cannot become a folder.
  fs::create_directories(folder_ / "Pictures");
  testing::write_text(folder_ / "Pictures/Screenshots", "");
  EXPECT_EQ(resolve_screenshot_folder(shell_, *state_).value(), (folder_ / "Pictures").string());
}

TEST_F(ScreenshotFolderTest, PathsThatAreNotUtf8BecomeReplacementCharacters) {
  EXPECT_EQ(path_text("/home/a\xff"
                      "b/\xc3\xa7"),
            "/home/a\xEF\xBF\xBD"
            "b/\xc3\xa7");
  EXPECT_EQ(path_text("/x/\xed\xa0\x80"), "/x/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST_F(ScreenshotFolderTest, GetCommandAnswersTheFolderOrTheLoadError) {
  EXPECT_EQ(answer_of(dispatch("get_screenshot_folder")),
            json((folder_ / "Pictures/Screenshots").string()).dump());
  fs::create_directories(state_->settings_path.parent_path());
  testing::write_text(state_->settings_path, "{");
  EXPECT_THAT(answer_of(dispatch("get_screenshot_folder")), ::testing::StartsWith("error: "));
}

TEST_F(ScreenshotFolderTest, SetCommandAnswersWhenThePickerCloses) {
  auto responder = dispatch("set_screenshot_folder");
  EXPECT_FALSE(responder->answered());  // the event loop runs on meanwhile
  EXPECT_TRUE(shell_.log().contains("pick_folder Select Screenshot Folder"));

  // A second call while the picker is open answers null at once.
  auto second = dispatch("set_screenshot_folder");
  EXPECT_EQ(answer_of(second), "null");

  auto chosen = folder_ / "chosen folder";
  ASSERT_TRUE(shell_.fake_dialogs().answer_pick_folder(chosen));
  EXPECT_FALSE(shell_.fake_dialogs().answer_pick_folder(chosen));  // only one was shown
  EXPECT_EQ(answer_of(responder), json(chosen.string()).dump());
  EXPECT_EQ(read_json(state_->settings_path)["screenshot_folder"], chosen.string());
  for (const auto& entry : shell_.calls()) EXPECT_FALSE(entry.starts_with("emit ")) << entry;
}

TEST_F(ScreenshotFolderTest, CancelledOrNonLocalChoicesAnswerNullAndStoreNothing) {
  for (std::optional<fs::path> choice :
       {std::optional<fs::path>(), std::optional<fs::path>("relative/dir")}) {
    auto responder = dispatch("set_screenshot_folder");
    ASSERT_TRUE(shell_.fake_dialogs().answer_pick_folder(choice));
    EXPECT_EQ(answer_of(responder), "null");
    EXPECT_FALSE(fs::exists(state_->settings_path));
  }
}

TEST_F(ScreenshotFolderTest, SetCommandFailsBeforeThePickerOnAnUnreadableFile) {
  fs::create_directories(state_->settings_path.parent_path());
  testing::write_text(state_->settings_path, "[");
  auto responder = dispatch("set_screenshot_folder");
  EXPECT_THAT(answer_of(responder), ::testing::StartsWith("error: "));
  EXPECT_FALSE(shell_.log().contains("pick_folder Select Screenshot Folder"));
}

TEST_F(ScreenshotFolderTest, AFailedStoreOfTheChoiceIsTheAnswer) {
  auto responder = dispatch("set_screenshot_folder");
  // The settings folder turns into a file while the picker is open.
  testing::write_text(folder_ / "config", "not a folder");
  ASSERT_TRUE(shell_.fake_dialogs().answer_pick_folder(folder_ / "x"));
  EXPECT_THAT(answer_of(responder), ::testing::MatchesRegex("error: .+ \\(os error [0-9]+\\)"));
  // The picker is free again.
  auto next = dispatch("set_screenshot_folder");
  EXPECT_TRUE(shell_.fake_dialogs().answer_pick_folder(std::nullopt));
  EXPECT_EQ(answer_of(next), "null");
}

}  // namespace
}  // namespace vellumio
