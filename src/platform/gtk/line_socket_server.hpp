// A Unix stream socket served from the GLib main loop, one text line per message.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/result.hpp"

typedef struct _GSocketService GSocketService;
typedef struct _GSocketConnection GSocketConnection;
typedef struct _GDataInputStream GDataInputStream;
typedef struct _GCancellable GCancellable;

namespace vellumio::platform::gtk {

// One client. Main thread only. Answers may be sent long after the request
// and after the client went away (then they are dropped).
class LineConnection : public std::enable_shared_from_this<LineConnection> {
 public:
  explicit LineConnection(GSocketConnection* connection);
  ~LineConnection();
  LineConnection(const LineConnection&) = delete;
  LineConnection& operator=(const LineConnection&) = delete;

  // Sends `line` followed by a line end; lines go out in the order sent.
  void send(std::string line);
  // Reserves the next place in the answer order: answers given through
  // answer() leave in the order of their places, each as soon as every
  // earlier one has left, however late it was ready.
  std::uint64_t reserve();
  void answer(std::uint64_t place, std::string line);
  void close();

  // Internal: the read and write loops.
  void read_next(std::function<void(std::shared_ptr<LineConnection>, std::string)> on_line);

 private:
  void write_next();

  GSocketConnection* connection_;
  GDataInputStream* input_;
  GCancellable* cancellable_;
  std::deque<std::string> outgoing_;
  std::map<std::uint64_t, std::string> ready_answers_;
  std::uint64_t next_place_ = 0;
  std::uint64_t next_to_send_ = 0;
  bool writing_ = false;
  bool closed_ = false;
};

class LineSocketServer {
 public:
  using OnLine = std::function<void(std::shared_ptr<LineConnection>, std::string line)>;

  // Binds `path` (a stale file there is replaced) and serves it from the main
  // loop; `on_line` runs on the main thread for every complete line.
  static Result<std::unique_ptr<LineSocketServer>> listen(const std::string& path, OnLine on_line);
  ~LineSocketServer();
  LineSocketServer(const LineSocketServer&) = delete;
  LineSocketServer& operator=(const LineSocketServer&) = delete;

 private:
  LineSocketServer(std::string path, OnLine on_line);
  static int on_incoming(GSocketService*, GSocketConnection* connection, void* source, void* self);

  std::string path_;
  OnLine on_line_;
  GSocketService* service_ = nullptr;
  // Closed with the server, so no line reaches an owner that has gone.
  std::vector<std::weak_ptr<LineConnection>> clients_;
};

}  // namespace vellumio::platform::gtk
