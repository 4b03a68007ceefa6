// Which folder a run keeps its lock, socket and icon in, for each state the
// session's runtime folder can be in.
#include "platform/gtk/runtime_folder.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace vellumio::platform::gtk {
namespace {

namespace fs = std::filesystem;

TEST(RuntimeFolder, UsesOnlyAPrivateSessionFolderAndNeverCreatesIt) {
  std::string pattern = (fs::temp_directory_path() / "vellumio-runtime-test-XXXXXX").string();
  const fs::path root = ::mkdtemp(pattern.data());
  const std::string session = (root / "session").string();
  const std::string fallback = (root / "fallback").string();

  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<const char*()> xdg;
    std::string expected;  // empty: an error
  };
  const std::string relative = "session";
  const Case cases[] = {
      {"unset", [] {}, [] { return nullptr; }, fallback},
      {"empty", [] {}, [] { return ""; }, fallback},
      {"relative",
       [&] {
         fs::create_directory(session, root);
         ::chmod(session.c_str(), 0700);
       },
       [&] { return relative.c_str(); }, fallback},
      {"missing", [] {}, [&] { return session.c_str(); }, fallback},
      {"a file", [&] { std::ofstream(session) << "x"; }, [&] { return session.c_str(); }, fallback},
      {"open to others",
       [&] {
         fs::create_directory(session);
         ::chmod(session.c_str(), 0755);
       },
       [&] { return session.c_str(); }, fallback},
      {"private",
       [&] {
         fs::create_directory(session);
         ::chmod(session.c_str(), 0700);
       },
       [&] { return session.c_str(); }, session},
      {"fallback open to others",
       [&] {
         fs::create_directory(fallback);
         ::chmod(fallback.c_str(), 0777);
       },
       [] { return nullptr; }, ""},
      {"fallback is a file", [&] { std::ofstream(fallback) << "x"; }, [] { return nullptr; }, ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(session);
    fs::remove_all(fallback);
    c.prepare();
    const bool session_existed = fs::exists(session);
    auto folder = resolve_runtime_folder(c.xdg(), fallback);
    if (c.expected.empty()) {
      EXPECT_FALSE(folder) << c.name;
    } else {
      ASSERT_TRUE(folder) << c.name << ": " << folder.error();
      EXPECT_EQ(folder.value(), c.expected) << c.name;
      struct stat info {};
      ASSERT_EQ(::lstat(folder.value().c_str(), &info), 0) << c.name;
      EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
    }
    EXPECT_EQ(fs::exists(session), session_existed)
        << c.name << ": the session folder is never created";
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace vellumio::platform::gtk
