// One running instance per user: a lock file and a socket in the runtime folder.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gtk/line_socket_server.hpp"
#include "support/result.hpp"

namespace vellumio::platform::gtk {

// What a later start hands the running instance.
struct StartRequest {
  std::vector<std::string> args;
  std::string cwd;
};

// The one line a later start sends: {"args":[...],"cwd":"..."}.
std::string encode_start_request(const StartRequest& request);
std::optional<StartRequest> decode_start_request(const std::string& line);

class SingleInstance {
 public:
  // Takes the lock named after `app_id`. When another process holds it, hands
  // that process this start's arguments and folder and ends this process with
  // exit code 0; nothing is printed and no window is opened. When that
  // process cannot be reached, this process ends with exit code 1 and one
  // line on stderr saying why. An error means no lock could be taken: with
  // no private runtime folder, or a lock file that cannot be used (then
  // another instance may be running); the text says which.
  static Result<std::unique_ptr<SingleInstance>> claim(const std::string& app_id);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // Main thread. Serves later starts from the main loop; `on_start` runs on
  // the main thread.
  Status listen(std::function<void(StartRequest)> on_start);

 private:
  SingleInstance(int lock_fd, std::string socket_path)
      : lock_fd_(lock_fd), socket_path_(std::move(socket_path)) {}

  int lock_fd_;
  std::string socket_path_;
  std::unique_ptr<LineSocketServer> server_;
};

}  // namespace vellumio::platform::gtk
