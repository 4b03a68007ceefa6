// Which leftover website-data folders a start removes, and the life of the
// folder a run holds.
#include "platform/gtk/web_data_folder.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vellumio::platform::gtk {
namespace {

namespace fs = std::filesystem;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "vellumio-web-data-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void write_file(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "data";
}

// A folder as a run leaves it: some WebKit data inside.
void make_data_folder(const fs::path& path) {
  write_file(path / "WebKitCache" / "Version 17" / "salt");
}

// Holds the folder's lock as its running owner does.
class Owner {
 public:
  explicit Owner(const fs::path& folder)
      : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0);
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~Owner() { ::close(fd_); }

 private:
  int fd_;
};

enum class Kind { LiveFolder, DeadFolder, File, LinkToDeadFolder };

struct Case {
  const char* name;
  Kind kind;
  bool removed;
};

TEST(RemoveStaleWebDataFolders, RemovesOnlyUnlockedFoldersOfItsOwnName) {
  const std::vector<Case> cases = {
      {"vellumio-webkit-live01", Kind::LiveFolder, false},
      {"vellumio-webkit-dead01", Kind::DeadFolder, true},
      {"vellumio-webkit-dead02", Kind::DeadFolder, true},
      {"vellumio-webkit-", Kind::DeadFolder, false},  // the prefix alone is not a run's name
      {"vellumio-webkit", Kind::DeadFolder, false},
      {"other-webkit-dead01", Kind::DeadFolder, false},
      {"xvellumio-webkit-dead01", Kind::DeadFolder, false},
      {"vellumio-webkit-file01", Kind::File, false},
      {"vellumio-webkit-link01", Kind::LinkToDeadFolder, false},
  };
  TempFolder parent;
  TempFolder elsewhere;  // where the links point
  std::vector<std::unique_ptr<Owner>> owners;
  for (const Case& c : cases) {
    const fs::path path = parent.path() / c.name;
    switch (c.kind) {
      case Kind::LiveFolder:
        make_data_folder(path);
        owners.push_back(std::make_unique<Owner>(path));
        break;
      case Kind::DeadFolder: make_data_folder(path); break;
      case Kind::File: write_file(path); break;
      case Kind::LinkToDeadFolder:
        make_data_folder(elsewhere.path() / c.name);
        fs::create_directory_symlink(elsewhere.path() / c.name, path);
        break;
    }
  }

  EXPECT_EQ(remove_stale_web_data_folders(parent.path().string()), 2);
  for (const Case& c : cases) {
    EXPECT_EQ(fs::exists(fs::symlink_status(parent.path() / c.name)), !c.removed) << c.name;
  }
  EXPECT_TRUE(fs::exists(elsewhere.path() / "vellumio-webkit-link01" / "WebKitCache" /
                         "Version 17" / "salt"))
      << "a link's target is untouched";
}

TEST(RemoveStaleWebDataFolders, RemovesLinksInsideAStaleFolderWithoutFollowingThem) {
  TempFolder parent;
  TempFolder elsewhere;
  write_file(elsewhere.path() / "keep" / "file");
  const fs::path stale = parent.path() / "vellumio-webkit-dead01";
  make_data_folder(stale);
  fs::create_directory_symlink(elsewhere.path() / "keep", stale / "link");

  EXPECT_EQ(remove_stale_web_data_folders(parent.path().string()), 1);
  EXPECT_FALSE(fs::exists(fs::symlink_status(stale)));
  EXPECT_TRUE(fs::exists(elsewhere.path() / "keep" / "file"));
}

TEST(RemoveStaleWebDataFolders, KeepsAnotherUsersFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
  TempFolder parent;
  const fs::path theirs = parent.path() / "vellumio-webkit-other1";
  make_data_folder(theirs);
  ASSERT_EQ(::chown(theirs.c_str(), 4242, 4242), 0);

  EXPECT_EQ(remove_stale_web_data_folders(parent.path().string()), 0);
  EXPECT_TRUE(fs::exists(theirs / "WebKitCache"));
}

TEST(RemoveStaleWebDataFolders, AMissingParentRemovesNothing) {
  EXPECT_EQ(remove_stale_web_data_folders("/nonexistent/vellumio-web-data-test"), 0);
}

TEST(WebDataFolder, IsKeptWhileItsOwnerLivesAndRemovedWithIt) {
  TempFolder parent;
  auto created = WebDataFolder::create(parent.path().string());
  ASSERT_TRUE(created.ok()) << created.error();
  auto folder = std::move(created).value();
  const fs::path path = folder->path();
  EXPECT_EQ(path.parent_path(), parent.path());
  EXPECT_EQ(path.filename().string().rfind(kWebDataFolderPrefix, 0), 0u);
  make_data_folder(path);

  EXPECT_EQ(remove_stale_web_data_folders(parent.path().string()), 0);
  EXPECT_TRUE(fs::exists(path / "WebKitCache"));

  folder->remove();
  EXPECT_FALSE(fs::exists(path));
  folder->remove();  // a second time does nothing
}

TEST(WebDataFolder, AFailedCreateIsAnError) {
  auto created = WebDataFolder::create("/nonexistent/vellumio-web-data-test");
  ASSERT_FALSE(created.ok());
  EXPECT_NE(created.error().find("/nonexistent/vellumio-web-data-test"), std::string::npos);
}

}  // namespace
}  // namespace vellumio::platform::gtk
