// A Unix stream socket served from the GLib main loop, one text line per message.
#include "platform/gtk/line_socket_server.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumio::platform::gtk {
namespace {

using Keep = std::shared_ptr<LineConnection>;
using OnLine = LineSocketServer::OnLine;

// Allocated for each read and freed in its callback: the shared_ptr keeps the connection alive
// until the read completes, even if every other holder lets go.
struct ReadState {
  Keep connection;
  OnLine on_line;
};

// lstat does not follow links, so a symbolic link to a socket is not taken for one.
bool is_socket(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

}  // namespace

// The extra reference keeps the GIO connection alive beyond the incoming handler. The cancellable
// is shared by every read and write on this connection.
LineConnection::LineConnection(GSocketConnection* connection, LineLimits limits)
    : connection_(G_SOCKET_CONNECTION(g_object_ref(connection))),
      cancellable_(g_cancellable_new()),
      limits_(limits) {}

// Cancelling first makes any pending read or write finish with an error before the stream is
// closed and released.
LineConnection::~LineConnection() {
  disarm_line_timer();
  g_cancellable_cancel(cancellable_);
  g_io_stream_close(G_IO_STREAM(connection_), nullptr, nullptr);
  g_object_unref(connection_);
  g_object_unref(cancellable_);
}

// Repeat calls do nothing. Swapping with an empty string frees pending_'s capacity, which clear
// would keep. Cancelling ends the pending read, which then drops its hold on the connection; the
// stream itself is closed only by the destructor.
void LineConnection::close() {
  if (closed_) return;
  closed_ = true;
  outgoing_.clear();
  std::string().swap(pending_);
  disarm_line_timer();
  g_cancellable_cancel(cancellable_);
}

// A zero or negative timeout turns the timer off. The timer holds a heap weak_ptr, freed by the
// destroy notify, so it never keeps a connection alive, and it does nothing once the connection is
// gone.
void LineConnection::arm_line_timer() {
  if (limits_.line_timeout.count() <= 0 || closed_) return;
  disarm_line_timer();
  line_timer_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(limits_.line_timeout.count()),
      [](gpointer data) -> gboolean {
        if (auto self = static_cast<std::weak_ptr<LineConnection>*>(data)->lock()) {
          // Cleared before close(), so that close() does not remove the source that is running
          // now.
          self->line_timer_ = 0;
          self->close();
        }
        return G_SOURCE_REMOVE;
      },
      new std::weak_ptr<LineConnection>(weak_from_this()),
      [](gpointer data) { delete static_cast<std::weak_ptr<LineConnection>*>(data); });
}

void LineConnection::disarm_line_timer() {
  if (line_timer_ != 0) g_source_remove(line_timer_);
  line_timer_ = 0;
}

// Example: pending "a\r\nbc\nde" delivers "a" and "bc" and keeps "de" for the next read. Returns
// false once the connection is closed.
bool LineConnection::deliver_lines(const OnLine& on_line) {
  std::size_t start = 0;
  for (std::size_t end = pending_.find('\n'); end != std::string::npos;
       end = pending_.find('\n', start)) {
    std::string text = pending_.substr(start, end - start);
    start = end + 1;
    // One overlong line closes the whole connection, and the lines after it are dropped.
    if (limits_.max_line_bytes > 0 && text.size() > limits_.max_line_bytes) {
      close();
      return false;
    }
    if (!text.empty() && text.back() == '\r') text.pop_back();
    on_line(shared_from_this(), std::move(text));
    // on_line may close the connection itself; nothing more is delivered then.
    if (closed_) return false;
    arm_line_timer();  // the next line's time starts now
  }
  // Erased once after the loop rather than once for each line, so the text is shifted only once.
  pending_.erase(0, start);
  return true;
}

// Only one read is outstanding at a time: each completed read with data issues the next from its
// callback, into the same chunk_ buffer.
void LineConnection::read_next(OnLine on_line) {
  if (closed_) return;
  auto* state = new ReadState{shared_from_this(), std::move(on_line)};
  g_input_stream_read_async(
      g_io_stream_get_input_stream(G_IO_STREAM(connection_)), chunk_.data(), chunk_.size(),
      G_PRIORITY_DEFAULT, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ReadState> state(static_cast<ReadState*>(data));
        GError* error = nullptr;
        gssize count = g_input_stream_read_finish(G_INPUT_STREAM(source), result, &error);
        LineConnection& self = *state->connection;
        // A negative count also covers a read cancelled by close(). No new read is issued, so the
        // ReadState's hold is released here.
        if (count <= 0) {
          // End of input or a failed read: nothing more will come. Answers
          // still in flight keep the connection alive until they are sent.
          if (error) g_error_free(error);
          self.disarm_line_timer();
          // Only at a clean end of input; after an error the unfinished tail is discarded.
          if (count == 0 && !self.closed_ && !self.pending_.empty()) {
            // A last line without its line end still counts.
            self.pending_.push_back('\n');
            self.deliver_lines(state->on_line);
          }
          return;
        }
        if (self.closed_) return;  // data that raced close()
        self.pending_.append(self.chunk_.data(), static_cast<std::size_t>(count));
        if (!self.deliver_lines(state->on_line)) return;
        // Only a line end ends a line: a client that never sends one would
        // otherwise have the whole of our memory.
        if (self.limits_.max_line_bytes > 0 && self.pending_.size() > self.limits_.max_line_bytes) {
          self.close();
          return;
        }
        self.read_next(std::move(state->on_line));
      },
      state);
}

// Each line is queued, and the lines are written strictly in the order sent.
void LineConnection::send(std::string line) {
  if (closed_) return;
  line.push_back('\n');
  outgoing_.push_back(std::move(line));
  write_next();
}

// Places are handed out 0, 1, 2 and so on, in the order the requests arrive.
std::uint64_t LineConnection::reserve() { return next_place_++; }

// Keeps answers in request order: with places 0 and 1 reserved, an answer for 1 waits in
// ready_answers_ until 0 is answered, and then both are sent, 0 first.
void LineConnection::answer(std::uint64_t place, std::string line) {
  ready_answers_.emplace(place, std::move(line));
  for (auto next = ready_answers_.find(next_to_send_); next != ready_answers_.end();
       next = ready_answers_.find(next_to_send_)) {
    send(std::move(next->second));
    ready_answers_.erase(next);
    ++next_to_send_;
  }
}

// One write at a time. The front line stays queued while it is written, because the asynchronous
// write reads its bytes in place; the next write starts from the callback.
void LineConnection::write_next() {
  if (writing_ || closed_ || outgoing_.empty()) return;
  writing_ = true;
  const std::string& front = outgoing_.front();
  g_output_stream_write_all_async(
      g_io_stream_get_output_stream(G_IO_STREAM(connection_)), front.data(), front.size(),
      G_PRIORITY_DEFAULT, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Keep> self(static_cast<Keep*>(data));
        GError* error = nullptr;
        gboolean ok =
            g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error);
        LineConnection& connection = **self;
        connection.writing_ = false;
        if (!ok) {
          g_error_free(error);
          connection.close();
          return;
        }
        // close() may have emptied the queue while the write was in flight.
        if (!connection.outgoing_.empty()) connection.outgoing_.pop_front();
        connection.write_next();
      },
      new Keep(shared_from_this()));
}

LineSocketServer::LineSocketServer(std::string path, OnLine on_line, LineLimits limits)
    : path_(std::move(path)), on_line_(std::move(on_line)), limits_(limits) {}

// Live clients are closed first. The signal is disconnected before the unref, so on_incoming never
// runs with a dangling server, and the path is removed only if a socket is still there.
LineSocketServer::~LineSocketServer() {
  for (auto& client : clients_) {
    if (auto open = client.lock()) open->close();
  }
  if (service_) {
    g_socket_service_stop(service_);
    g_socket_listener_close(G_SOCKET_LISTENER(service_));
    g_signal_handlers_disconnect_by_data(service_, this);
    g_object_unref(service_);
  }
  if (is_socket(path_)) unlink(path_.c_str());
}

Result<std::unique_ptr<LineSocketServer>> LineSocketServer::listen(const std::string& path,
                                                                   OnLine on_line,
                                                                   LineLimits limits) {
  std::unique_ptr<LineSocketServer> server(new LineSocketServer(path, std::move(on_line), limits));
  // A socket there is one a process that has ended left behind; anything
  // else is not ours to remove.
  struct stat info {};
  // Any non-socket at the path is refused and left alone; lstat keeps a link there from being
  // followed.
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISSOCK(info.st_mode))
      return make_error("cannot listen on " + path + ": something that is not a socket is there");
    unlink(path.c_str());
  }
  GSocketAddress* address = g_unix_socket_address_new(path.c_str());
  server->service_ = g_socket_service_new();
  GError* error = nullptr;
  gboolean ok = g_socket_listener_add_address(G_SOCKET_LISTENER(server->service_), address,
                                              G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_DEFAULT,
                                              nullptr, nullptr, &error);
  g_object_unref(address);
  if (!ok) {
    std::string text = "cannot listen on " + path + ": " + error->message;
    g_error_free(error);
    return make_error(std::move(text));
  }
  // The raw server pointer is safe only because the destructor disconnects this handler by that
  // pointer.
  g_signal_connect(server->service_, "incoming", G_CALLBACK(on_incoming), server.get());
  g_socket_service_start(server->service_);
  return server;
}

// Clients already gone or closed are dropped first. If the limit is still reached, the oldest is
// closed: with a limit of 2 and A and B open, the arrival of C closes A. Returning TRUE claims the
// connection.
int LineSocketServer::on_incoming(GSocketService*, GSocketConnection* connection, void*,
                                  void* self) {
  auto* server = static_cast<LineSocketServer*>(self);
  auto client = std::make_shared<LineConnection>(connection, server->limits_);
  std::erase_if(server->clients_, [](const auto& known) {
    auto open = known.lock();
    return !open || open->closed();
  });
  if (server->limits_.max_clients > 0 && server->clients_.size() >= server->limits_.max_clients) {
    if (auto oldest = server->clients_.front().lock()) oldest->close();
    server->clients_.erase(server->clients_.begin());
  }
  server->clients_.push_back(client);
  // Armed before the first read, so a client that connects and never sends a line is closed after
  // line_timeout.
  client->arm_line_timer();
  client->read_next(server->on_line_);
  return TRUE;
}

}  // namespace vellumio::platform::gtk
