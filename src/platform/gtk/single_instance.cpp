// One running instance per user: a lock file and a socket in the runtime folder.
#include "platform/gtk/single_instance.hpp"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/gtk/runtime_folder.hpp"
#include "support/stderr_line.hpp"

namespace vellumio::platform::gtk {
namespace {

using nlohmann::json;

// A lock that cannot be taken may be held in a way we cannot see.
constexpr char kMayBeRunning[] = "another instance may be running: ";

std::string errno_text(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// What a later start may send: the program takes no options, so one start
// request is a few hundred bytes; the caps keep a stray client from holding
// memory or every connection.
constexpr LineLimits kStartLineLimits{std::size_t{64} * 1024, 16, std::chrono::seconds(3)};

[[noreturn]] void leave(const std::string& why) {
  write_stderr_line(why);
  _exit(1);
}

std::vector<std::string> own_arguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

std::string own_folder() {
  std::vector<char> buffer(4096);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return {};
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The running instance binds its socket right after taking the lock, so a
// refused connection means "not yet" for a moment.
[[noreturn]] void hand_over_and_exit(const std::string& socket_path) {
  std::string line = encode_start_request(StartRequest{own_arguments(), own_folder()}) + "\n";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  // Whether or not the running instance hears us, this start ends here: a
  // second overlay would fight the first one for the screen.
  const std::string unreachable = "another instance is running, but it cannot be reached: ";
  for (int attempt = 0; attempt < 50; ++attempt) {
    struct stat info {};
    if (lstat(socket_path.c_str(), &info) == 0 && !S_ISSOCK(info.st_mode)) {
      leave(unreachable + socket_path + " is not a socket");
    }
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) leave(unreachable + std::strerror(errno));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
      const bool sent = write_all(fd, line);
      close(fd);
      if (!sent) leave(unreachable + "it closed " + socket_path);
      _exit(0);
    }
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  leave(unreachable + "nothing answers on " + socket_path);
}

}  // namespace

std::string encode_start_request(const StartRequest& request) {
  // Arguments are bytes, not necessarily UTF-8; replacing the odd byte beats
  // losing the whole request.
  return json{{"args", request.args}, {"cwd", request.cwd}}.dump(-1, ' ', false,
                                                                 json::error_handler_t::replace);
}

std::optional<StartRequest> decode_start_request(const std::string& line) {
  json message = json::parse(line, nullptr, false);
  if (!message.is_object()) return std::nullopt;
  StartRequest request;
  if (auto args = message.find("args"); args != message.end()) {
    if (!args->is_array()) return std::nullopt;
    for (const auto& arg : *args) {
      if (!arg.is_string()) return std::nullopt;
      request.args.push_back(arg.get<std::string>());
    }
  }
  if (auto cwd = message.find("cwd"); cwd != message.end()) {
    if (!cwd->is_string()) return std::nullopt;
    request.cwd = cwd->get<std::string>();
  }
  return request;
}

Result<std::unique_ptr<SingleInstance>> SingleInstance::claim(const std::string& app_id) {
  const auto& folder = runtime_folder(app_id);
  // Not a sign of another instance: the lock has no place to be.
  if (!folder) return make_error("no private folder for the lock and socket: " + folder.error());
  std::string lock_path = folder.value() + "/" + app_id + ".lock";
  std::string socket_path = folder.value() + "/" + app_id + ".sock";
  if (socket_path.size() >= sizeof(sockaddr_un{}.sun_path)) {
    return make_error("the socket path is too long: " + socket_path);
  }
  // Only a plain file of ours is a lock: not a link to elsewhere, and not a
  // fifo that would block the open.
  int fd = open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0)
    return make_error(std::string(kMayBeRunning) +
                      errno_text("cannot open the lock file", lock_path));
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return make_error(std::string(kMayBeRunning) + "the lock file " + lock_path +
                      " is not a regular file");
  }
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) {
      close(fd);
      hand_over_and_exit(socket_path);
    }
    std::string text = std::string(kMayBeRunning) + errno_text("cannot lock", lock_path);
    close(fd);
    return make_error(std::move(text));
  }
  // The lock is ours, so a socket left there belongs to a process that has
  // ended; listen() replaces it.
  return std::unique_ptr<SingleInstance>(new SingleInstance(fd, std::move(socket_path)));
}

SingleInstance::~SingleInstance() {
  server_.reset();
  close(lock_fd_);
}

Status SingleInstance::listen(std::function<void(StartRequest)> on_start) {
  auto server = LineSocketServer::listen(
      socket_path_,
      [on_start = std::move(on_start)](const std::shared_ptr<LineConnection>& client,
                                       const std::string& line) {
        // One request per connection.
        client->close();
        if (auto request = decode_start_request(line)) on_start(std::move(*request));
      },
      kStartLineLimits);
  if (!server) return make_error(server.error());
  server_ = std::move(server.value());
  return {};
}

}  // namespace vellumio::platform::gtk
