// The settings store: defaults and the written form, loading with the merge
// and its error texts, atomic saves, serialised updates, and a writer killed
// in the middle of a save.
#include "settings/settings_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fixtures/settings_fixture.hpp"
#include "settings/settings_file_access.hpp"
#include "settings/settings_json.hpp"
#include "settings/settings_schema.hpp"

extern char** environ;

namespace vellumio {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::EndsWith;
using testing::golden_defaults;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using testing::read_json;
using testing::read_text;
using ::testing::StartsWith;
using testing::TempFolder;
using testing::write_text;

TEST(SettingsDefaults, WrittenFormEqualsTheGoldenFile) {
  auto text = write_settings_text(default_settings());
  ASSERT_TRUE(text.ok()) << text.error();
  EXPECT_EQ(text.value(), golden_defaults());

  TempFolder folder;
  ASSERT_TRUE(save_settings(folder / "settings.json", default_settings()).ok());
  EXPECT_EQ(read_text(folder / "settings.json"), golden_defaults());
}

TEST(SettingsDefaults, FreshIndependentObjectsWithUnsignedNumbers) {
  json first = default_settings();
  json second = default_settings();
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.size(), kSettingsSchema.size());
  first["toolbar_items"]["tool_pen"]["enabled"] = false;
  first["theme"] = "light";
  EXPECT_TRUE(second["toolbar_items"]["tool_pen"]["enabled"].get<bool>());
  EXPECT_EQ(second["theme"], "dark");
  for (const char* key :
       {"tool_bar_x", "tool_bar_y", "tool_bar_active_color_index", "tool_bar_active_weight_index",
        "tool_bar_custom_width", "app_scale", "max_stroke_width"}) {
    EXPECT_TRUE(second[key].is_number_unsigned()) << key;
  }
  // The schema is the one list of keys: every row has a default, no row twice.
  for (const SettingKey& key : kSettingsSchema) {
    EXPECT_EQ(find_setting_key(key.name), &key) << key.name;
  }
}

// One stored file and what loading makes of it.
struct LoadCase {
  const char* name;
  const char* stored;
  std::function<void(json& expected)> change;  // applied to the defaults
};

TEST(SettingsLoad, MergesTheStoredObjectOverTheDefaults) {
  const LoadCase cases[] = {
      {"one member", R"({"app_scale": 120})", [](json& e) { e["app_scale"] = 120; }},
      {"float kind kept", R"({"app_scale": 100.0})", [](json& e) { e["app_scale"] = 100.0; }},
      {"empty orientation binding reads as its default",
       R"({"key_binding_toggle_toolbar_orientation": ""})", [](json&) {}},
      {"null orientation binding stays null", R"({"key_binding_toggle_toolbar_orientation": null})",
       [](json& e) { e["key_binding_toggle_toolbar_orientation"] = nullptr; }},
      {"other empty bindings stay empty", R"({"key_binding_clear_desk": ""})",
       [](json& e) { e["key_binding_clear_desk"] = ""; }},
      {"toolbar entries merged one level down",
       R"({"toolbar_items": {"tool_pen": {"enabled": false}}})",
       [](json& e) { e["toolbar_items"]["tool_pen"]["enabled"] = false; }},
      {"a text replaces an object", R"({"toolbar_items": "x"})",
       [](json& e) { e["toolbar_items"] = "x"; }},
      {"an array is dropped", "[1, 2]", [](json&) {}},
      {"a number is dropped", "7", [](json&) {}},
      {"unknown members survive", R"({"zz_mine": {"a": [1, -2, 0.5]}, "Theme": 1})",
       [](json& e) {
         e["zz_mine"] = json::parse(R"({"a": [1, -2, 0.5]})");
         e["Theme"] = 1;
       }},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    write_text(folder / "settings.json", c.stored);
    auto loaded = load_settings(folder / "settings.json");
    ASSERT_TRUE(loaded.ok()) << c.name << ": " << loaded.error();
    json expected = default_settings();
    c.change(expected);
    EXPECT_EQ(loaded.value(), expected) << c.name;
    // Integer and float kinds are told apart.
    EXPECT_EQ(loaded.value()["app_scale"].is_number_float(),
              expected["app_scale"].is_number_float())
        << c.name;
    EXPECT_EQ(read_text(folder / "settings.json"), c.stored) << c.name << ": loading wrote";
  }
}

TEST(SettingsLoad, NoFileReadsAsDefaultsAndCreatesNothing) {
  TempFolder folder;
  auto loaded = load_settings(folder / "sub" / "settings.json");
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded.value(), default_settings());
  EXPECT_FALSE(fs::exists(folder / "sub"));
}

TEST(SettingsLoad, FailuresAreTextsAndNeverRewriteTheFile) {
  struct Case {
    const char* name;
    std::string stored;
    ::testing::Matcher<const std::string&> error;
  };
  const Case cases[] = {
      {"lone brace", "{", MatchesRegex(".+ at line 1 column [0-9]+")},
      {"empty file", "", MatchesRegex(".+ at line 1 column [0-9]+")},
      {"trailing comma", "{\"a\": 1,\n}", MatchesRegex(".+ at line 2 column [0-9]+")},
      {"byte-order mark", "\xEF\xBB\xBF{}", MatchesRegex(".+ at line 1 column 1")},
      {"comment", "{} // note", MatchesRegex(".+ at line 1 column [0-9]+")},
      {"not UTF-8", "{\"theme\": \"\xff\"}", ::testing::Eq("stream did not contain valid UTF-8")},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    auto path = folder / "settings.json";
    write_text(path, c.stored);
    auto loaded = load_settings(path);
    ASSERT_FALSE(loaded.ok()) << c.name;
    EXPECT_THAT(loaded.error(), c.error) << c.name;
    EXPECT_THAT(loaded.error(), Not(HasSubstr("json.exception"))) << c.name;

    auto state = testing::make_state(path);
    auto updated = update_settings(*state, json{{"theme", "light"}});
    ASSERT_FALSE(updated.ok()) << c.name;
    EXPECT_EQ(updated.error(), loaded.error()) << c.name;
    EXPECT_EQ(read_text(path), c.stored) << c.name;

    // A reset does not read the file, so it repairs it.
    ASSERT_TRUE(reset_settings(path).ok()) << c.name;
    EXPECT_EQ(read_text(path), golden_defaults()) << c.name;
  }
}

TEST(SettingsLoad, IoFailuresCarryTheSystemMessageAndCode) {
  TempFolder folder;
  fs::create_directory(folder / "settings.json");
  auto loaded = load_settings(folder / "settings.json");
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "Is a directory (os error 21)");
  EXPECT_EQ(io_error_text(2), "No such file or directory (os error 2)");
}

TEST(SettingsSave, WritesIndentedTextAndKeepsUnknownMembers) {
  TempFolder folder;
  auto path = folder / "a" / "b" / "settings.json";
  json settings = default_settings();
  settings["m_text"] = std::string("q\"\\\b\t\n\f\r\x01\x1f\x7f\xc3\xa7", 13);
  settings["m_numbers"] = json::array({-3, 0.5, 1e300, 18446744073709551615ull});
  settings["m_empty"] = json::array();
  ASSERT_TRUE(save_settings(path, settings).ok());

  const std::string text = read_text(path);
  EXPECT_THAT(text, StartsWith("{\n  \"active_monitor_id\": null,\n"));
  EXPECT_THAT(text, EndsWith("\n  \"whiteboard_style\": \"standard\"\n}"));
  EXPECT_THAT(text, HasSubstr(R"("m_text": "q\"\\\b\t\n\f\r\u0001\u001f)"
                              "\x7f\xc3\xa7\""));
  EXPECT_THAT(text, HasSubstr("\"m_numbers\": [\n    -3,\n    0.5,\n    1e300,\n"
                              "    18446744073709551615\n  ]"));
  EXPECT_THAT(text, HasSubstr("\"m_empty\": [],"));
  EXPECT_EQ(load_settings(path).value(), settings);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

TEST(SettingsSave, KeepsTheFilesPermissionsAndSymbolicLink) {
  TempFolder folder;
  fs::create_directory(folder / "dotfiles");
  auto target = folder / "dotfiles" / "vellumio.json";
  write_text(target, "{}");
  ::chmod(target.c_str(), 0600);
  auto link = folder / "settings.json";
  fs::create_symlink(target, link);

  ASSERT_TRUE(save_settings(link, default_settings()).ok());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(read_text(target), golden_defaults());
  struct stat metadata {};
  ASSERT_EQ(::stat(target.c_str(), &metadata), 0);
  EXPECT_EQ(metadata.st_mode & 0777, 0600u);
}

TEST(SettingsSave, AFolderThatCannotBeCreatedIsAnIoErrorText) {
  TempFolder folder;
  write_text(folder / "file", "x");
  auto saved = save_settings(folder / "file" / "settings.json", default_settings());
  ASSERT_FALSE(saved.ok());
  EXPECT_THAT(saved.error(), MatchesRegex(".+ \\(os error [0-9]+\\)"));
}

// A file the user made read-only keeps its content: the rename of a save
// would replace it all the same. The superuser passes access(2) whatever the
// mode, so the probe stands in for it; a real one runs where modes count.
TEST(SettingsSave, AFileTheUserMayNotWriteIsNotReplaced) {
  TempFolder folder;
  auto path = folder / "settings.json";
  write_text(path, R"({"theme": "light"})");
  ::chmod(path.c_str(), 0444);
  auto refuse = [](const char*, int) {
    errno = EACCES;
    return -1;
  };
  auto saved = write_settings_file(path, "{}", refuse);
  ASSERT_FALSE(saved.ok());
  EXPECT_EQ(saved.error(), "Permission denied (os error 13)");
  EXPECT_EQ(read_text(path), R"({"theme": "light"})");
  EXPECT_FALSE(fs::exists(settings_temp_path(path)));

  // No file yet is not a refusal: the first save creates it.
  auto absent = [](const char*, int) {
    errno = ENOENT;
    return -1;
  };
  ASSERT_TRUE(write_settings_file(folder / "new.json", "{}", absent).ok());
  EXPECT_EQ(read_text(folder / "new.json"), "{}");

  if (::geteuid() != 0) {
    auto stored = save_settings(path, default_settings());
    ASSERT_FALSE(stored.ok());
    EXPECT_EQ(stored.error(), "Permission denied (os error 13)");
    EXPECT_EQ(read_text(path), R"({"theme": "light"})");
  }
  ::chmod(path.c_str(), 0644);
  EXPECT_TRUE(save_settings(path, default_settings()).ok());
}

// Reading a huge file whole cost minutes and gigabytes before its error
// showed; it is refused by its size alone. A sparse file costs no disk.
TEST(SettingsLoad, AFileLargerThanTheBoundIsRefusedUnread) {
  TempFolder folder;
  auto path = folder / "settings.json";
  write_text(path, "{}");
  fs::resize_file(path, std::uintmax_t{300} << 20);
  auto loaded = load_settings(path);
  ASSERT_FALSE(loaded.ok());
  EXPECT_EQ(loaded.error(), "settings file refused: larger than 16 MiB");
  EXPECT_EQ(fs::file_size(path), std::uintmax_t{300} << 20);

  // A file made large by hand, up to the bound, loads.
  json large = json::object();
  large["notes"] = std::string(kSettingsFileMaxBytes - 100, 'x');
  write_text(path, large.dump());
  ASSERT_EQ(fs::file_size(path), kSettingsFileMaxBytes - 100 + 12);
  auto big = load_settings(path);
  ASSERT_TRUE(big.ok()) << big.error();
  EXPECT_EQ(big.value()["notes"].get_ref<const std::string&>().size(), kSettingsFileMaxBytes - 100);

  // The bound itself: a file of exactly 16 MiB loads, one byte more does not.
  for (std::size_t size : {kSettingsFileMaxBytes, kSettingsFileMaxBytes + 1}) {
    large["notes"] = std::string(size - 12, 'x');
    write_text(path, large.dump());
    ASSERT_EQ(fs::file_size(path), size);
    auto loaded_at = load_settings(path);
    EXPECT_EQ(loaded_at.ok(), size == kSettingsFileMaxBytes)
        << size << " bytes: " << (loaded_at.ok() ? "loaded" : loaded_at.error());
  }
}

// What saves may store is bounded, so no sequence of calls grows the file
// without end; a file already past the bound by hand may still be saved as
// long as the save does not make it larger.
TEST(SettingsSave, SavesMayNotGrowTheFilePastTheBound) {
  TempFolder folder;
  auto path = folder / "settings.json";
  const std::string megabyte(std::size_t{1} << 20, 'x');
  int stored = 0;
  for (int i = 0; i < 20; ++i) {
    const std::string before = read_text(path);
    auto updated = modify_settings(path, [&](json& settings) {
      settings["grow_" + std::to_string(i)] = megabyte;
      return Status{};
    });
    if (updated.ok()) {
      ++stored;
      continue;
    }
    EXPECT_EQ(updated.error(), "settings not written: the file would grow past 4 MiB");
    EXPECT_EQ(read_text(path), before) << "a refused save changed the file";
  }
  EXPECT_EQ(stored, 3);
  EXPECT_LE(fs::file_size(path), kSettingsStoredMaxBytes);

  // No file yet holds nothing a large save could match: refused, none made.
  const auto missing = folder / "missing.json";
  json huge = default_settings();
  huge["notes"] = std::string(kSettingsStoredMaxBytes, 'z');
  auto first = save_settings(missing, huge);
  ASSERT_FALSE(first.ok());
  EXPECT_EQ(first.error(), "settings not written: the file would grow past 4 MiB");
  EXPECT_FALSE(fs::exists(missing));

  // Larger by hand: a save of the same size or smaller goes through.
  json by_hand = load_settings(path).value();
  by_hand["by_hand"] = std::string(std::size_t{3} << 20, 'y');
  by_hand["theme"] = "light";
  write_text(path, write_settings_text(by_hand).value());
  ASSERT_GT(fs::file_size(path), kSettingsStoredMaxBytes);
  ASSERT_TRUE(modify_settings(path, [](json& settings) {
                settings["theme"] = "dark";
                return Status{};
              }).ok());
  EXPECT_EQ(load_settings(path).value()["theme"], "dark");
  const std::string before = read_text(path);
  auto grown = modify_settings(path, [](json& settings) {
    settings["theme"] = "fluent-light";
    return Status{};
  });
  ASSERT_FALSE(grown.ok());
  EXPECT_EQ(read_text(path), before);
}

// The temporary folder's fallback: in a temporary folder without the sticky
// bit another user may rename our folder away and put a link (or a folder of
// theirs) in its place after the start checked it. Every read and save
// checks the folder again and reaches the file through the folder it checked.
TEST(SettingsPrivateFolder, AFolderSwappedAfterTheStartIsNeitherReadNorWritten) {
  TempFolder root;
  const fs::path shared = root / "tmp";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 0777);  // writable by all, no sticky bit
  const fs::path ours = shared / "VellumioTessel-1000";
  const fs::path theirs = root / "theirs";
  const fs::path path = ours / "settings.json";
  ASSERT_EQ(::mkdir(ours.c_str(), 0700), 0);
  keep_settings_folder_private(ours);
  json light = default_settings();
  light["theme"] = "light";
  ASSERT_TRUE(save_settings(path, light).ok());

  struct Case {
    const char* name;
    std::function<void()> swap;
  };
  const Case cases[] = {
      {"a link to another user's folder",
       [&] {
         fs::rename(ours, shared / "moved");
         fs::create_directory_symlink(theirs, ours);
       }},
      {"a folder of theirs",
       [&] {
         fs::rename(ours, shared / "moved");
         fs::create_directory(ours);
         ::chmod(ours.c_str(), 0777);
         fs::copy_file(theirs / "settings.json", ours / "settings.json");
         if (::geteuid() == 0) {
           ASSERT_EQ(::chown(ours.c_str(), 65534, 65534), 0);
         }
       }},
  };
  for (const auto& c : cases) {
    fs::remove_all(theirs);
    fs::create_directory(theirs);
    ::chmod(theirs.c_str(), 0777);
    // Settings of theirs that would send our screenshots to them.
    write_text(theirs / "settings.json", R"({"screenshot_folder": "/home/them/inbox"})");
    c.swap();
    const std::string theirs_before = read_text(ours / "settings.json");

    auto loaded = load_settings(path);
    ASSERT_FALSE(loaded.ok()) << c.name;
    EXPECT_EQ(loaded.error(), ours.string() + " is not a private folder of this user") << c.name;
    auto saved = save_settings(path, default_settings());
    ASSERT_FALSE(saved.ok()) << c.name;
    EXPECT_EQ(saved.error(), ours.string() + " is not a private folder of this user") << c.name;
    EXPECT_EQ(read_text(ours / "settings.json"), theirs_before) << c.name;
    EXPECT_EQ(read_text(theirs / "settings.json"), R"({"screenshot_folder": "/home/them/inbox"})")
        << c.name;
    EXPECT_FALSE(fs::exists(theirs / ".settings.json.tmp")) << c.name;
    EXPECT_EQ(read_json(shared / "moved" / "settings.json")["theme"], "light") << c.name;

    // Ours again: read and saved as before.
    fs::remove_all(ours);
    fs::rename(shared / "moved", ours);
    ASSERT_TRUE(load_settings(path).ok()) << c.name;
  }

  // Gone (a cleaner): made again private, then saved.
  fs::remove_all(ours);
  ASSERT_TRUE(save_settings(path, light).ok());
  struct stat info {};
  ASSERT_EQ(::lstat(ours.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(load_settings(path).value()["theme"], "light");
}

TEST(SettingsUpdate, UnknownMembersSurviveUpdatesAndGoWithAReset) {
  TempFolder folder;
  auto path = folder / "settings.json";
  write_text(path, R"({"zz_by_hand": 1, "toolbar_items": {"tool_pen": {"enabled": false}}})");
  auto state = testing::make_state(path);
  ASSERT_TRUE(update_settings(*state, json{{"theme", "light"}}).ok());
  json stored = read_json(path);
  EXPECT_EQ(stored["zz_by_hand"], 1);
  EXPECT_EQ(stored["theme"], "light");
  // the merge is written back whole
  EXPECT_EQ(stored["toolbar_items"].size(), kToolbarItemDefaults.size());
  EXPECT_EQ(stored.size(), kSettingsSchema.size() + 1u);

  ASSERT_TRUE(reset_settings(path).ok());
  EXPECT_FALSE(read_json(path).contains("zz_by_hand"));
}

TEST(SettingsUpdate, AFloatScaleStaysAFloatUntilAPatchCarriesIt) {
  TempFolder folder;
  auto path = folder / "settings.json";
  write_text(path, R"({"app_scale": 100.0})");
  auto state = testing::make_state(path);
  ASSERT_TRUE(update_settings(*state, json{{"theme", "light"}}).ok());
  EXPECT_THAT(read_text(path), HasSubstr("\"app_scale\": 100.0,\n"));
  ASSERT_TRUE(update_settings(*state, json{{"app_scale", 100.0}}).ok());
  EXPECT_THAT(read_text(path), HasSubstr("\"app_scale\": 100,\n"));
}

TEST(SettingsUpdate, PatchesThatChangeNothingStillWriteTheFile) {
  for (const char* patch : {"[1]", "5", "{}", "null"}) {
    TempFolder folder;
    auto path = folder / "new" / "settings.json";  // the first save creates the folder
    auto state = testing::make_state(path);
    ASSERT_TRUE(update_settings(*state, json::parse(patch)).ok()) << patch;
    EXPECT_EQ(read_text(path), golden_defaults()) << patch;
  }
  TempFolder folder;
  auto path = folder / "settings.json";
  write_text(path, "[1, 2]");
  ASSERT_TRUE(update_settings(*testing::make_state(path), json{{"theme", "x"}}).ok());
  json expected = default_settings();
  expected["theme"] = "x";
  EXPECT_EQ(read_json(path), expected);
}

TEST(SettingsUpdate, ModifyErrorWritesNothing) {
  TempFolder folder;
  auto path = folder / "settings.json";
  auto changed = modify_settings(path, [](json& s) -> Status {
    s["theme"] = "never";
    return make_error("refused");
  });
  ASSERT_FALSE(changed.ok());
  EXPECT_EQ(changed.error(), "refused");
  EXPECT_FALSE(fs::exists(path));
}

// Eight writers of their own keys and a reader: no update is lost and the
// file is never seen half-written.
TEST(SettingsConcurrency, SerialisedUpdatesAndWholeFiles) {
  TempFolder folder;
  auto path = folder / "settings.json";
  auto state = testing::make_state(path);
  constexpr int kThreads = 8;
  constexpr int kUpdates = 200;

  std::atomic<bool> writing{true};
  std::atomic<int> reads{0};
  std::atomic<int> parse_errors{0};
  std::thread reader([&] {
    while (writing.load()) {
      if (!fs::exists(path)) continue;
      std::string text = read_text(path);
      if (text.empty() || !json::accept(text)) ++parse_errors;
      ++reads;
    }
  });
  std::vector<std::thread> writers;
  std::atomic<int> failures{0};
  for (int t = 0; t < kThreads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < kUpdates; ++i) {
        json patch{{"zz_thread_" + std::to_string(t), i}};
        if (!update_settings(*state, patch).ok()) ++failures;
      }
    });
  }
  for (auto& writer : writers) writer.join();
  writing = false;
  reader.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(parse_errors.load(), 0) << "of " << reads.load() << " reads";
  json stored = read_json(path);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(stored["zz_thread_" + std::to_string(t)], kUpdates - 1) << t;
  }
}

constexpr char kSaveLoopEnv[] = "VELLUMIO_TEST_SAVE_LOOP_PATH";

// Runs only as the child of the crash test: saves large objects forever.
TEST(SettingsCrashChild, SaveLoop) {
  const char* path = std::getenv(kSaveLoopEnv);
  if (!path) GTEST_SKIP() << "runs only as the crash test's child";
  json settings = default_settings();
  settings["zz_padding"] = std::string(1 << 20, 'x');
  ASSERT_TRUE(save_settings(path, settings).ok());
  for (std::uint64_t i = 0;; ++i) {
    settings["zz_counter"] = i;
    settings["zz_padding"] = std::string((1 << 19) + (i % 7) * 100000, 'a' + i % 26);
    (void)save_settings(path, settings);
  }
}

TEST(SettingsCrash, AWriterKilledMidSaveLeavesAParseableFile) {
  TempFolder folder;
  auto path = folder / "settings.json";
  std::string env_entry = std::string(kSaveLoopEnv) + "=" + path.string();
  // The child runs its one test whichever shard this run is: a shard
  // setting passed on would leave it nothing to run.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    if (!entry.starts_with("GTEST_SHARD_INDEX=") && !entry.starts_with("GTEST_TOTAL_SHARDS=") &&
        !entry.starts_with("GTEST_SHARD_STATUS_FILE="))
      env.push_back(*e);
  }
  env.push_back(env_entry.data());
  env.push_back(nullptr);
  std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=SettingsCrashChild.SaveLoop";
  char* argv[] = {self.data(), filter.data(), nullptr};

  for (int round = 0; round < 12; ++round) {
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, env.data()), 0);
    // Wait for the first complete save (bounded, and only while the child
    // lives), then let the loop run a little.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    pid_t ended = 0;
    while (!fs::exists(path) && (ended = ::waitpid(child, nullptr, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!fs::exists(path)) {
      if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
      }
      FAIL() << "round " << round << ": the save loop wrote no file";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the save loop ended on its own";

    auto loaded = load_settings(path);
    ASSERT_TRUE(loaded.ok()) << "round " << round << ": " << loaded.error();
    EXPECT_TRUE(loaded.value().contains("zz_padding"));
  }
}

}  // namespace
}  // namespace vellumio
