// The test control channel of end-to-end builds: one JSON request per line
// in, one JSON answer per line out, over a Unix socket.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gtk/line_socket_server.hpp"
#include "platform/shell.hpp"

namespace vellumio::platform::gtk {

// What the channel drives; every hook runs on the main thread.
struct ControlHooks {
  std::function<void(const std::string& label, const std::string& js,
                     std::function<void(Result<std::string>)> done)>
      eval;
  std::function<std::vector<WindowInfo>()> windows;
  // A close request as the window manager sends it (Alt+F4).
  std::function<Status(const std::string& label)> close_request;
  // The operation registered under `op`, or null.
  std::function<const Shell::TestOperation*(const std::string& op)> find_operation;
};

class ControlChannel {
 public:
  // Main thread. Serves `path` until destroyed.
  static Result<std::unique_ptr<ControlChannel>> start(const std::string& path, ControlHooks hooks);

 private:
  explicit ControlChannel(ControlHooks hooks) : hooks_(std::move(hooks)) {}
  void handle(const std::shared_ptr<LineConnection>& client, const std::string& line);

  ControlHooks hooks_;
  std::unique_ptr<LineSocketServer> server_;
};

}  // namespace vellumio::platform::gtk
