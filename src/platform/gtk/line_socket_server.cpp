// A Unix stream socket served from the GLib main loop, one text line per message.
#include "platform/gtk/line_socket_server.hpp"

#include <gio/gio.h>
#include <gio/gunixsocketaddress.h>
#include <unistd.h>

namespace vellumio::platform::gtk {
namespace {

using Keep = std::shared_ptr<LineConnection>;
using OnLine = LineSocketServer::OnLine;

struct ReadState {
  Keep connection;
  OnLine on_line;
};

}  // namespace

LineConnection::LineConnection(GSocketConnection* connection)
    : connection_(G_SOCKET_CONNECTION(g_object_ref(connection))),
      input_(g_data_input_stream_new(g_io_stream_get_input_stream(G_IO_STREAM(connection)))),
      cancellable_(g_cancellable_new()) {
  g_data_input_stream_set_newline_type(input_, G_DATA_STREAM_NEWLINE_TYPE_LF);
}

LineConnection::~LineConnection() {
  g_cancellable_cancel(cancellable_);
  g_object_unref(input_);
  g_io_stream_close(G_IO_STREAM(connection_), nullptr, nullptr);
  g_object_unref(connection_);
  g_object_unref(cancellable_);
}

void LineConnection::close() {
  if (closed_) return;
  closed_ = true;
  outgoing_.clear();
  g_cancellable_cancel(cancellable_);
}

void LineConnection::read_next(OnLine on_line) {
  if (closed_) return;
  auto* state = new ReadState{shared_from_this(), std::move(on_line)};
  g_data_input_stream_read_line_async(
      input_, G_PRIORITY_DEFAULT, cancellable_,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<ReadState> state(static_cast<ReadState*>(data));
        gsize length = 0;
        GError* error = nullptr;
        char* line = g_data_input_stream_read_line_finish(G_DATA_INPUT_STREAM(source), result,
                                                          &length, &error);
        if (!line) {
          // End of input or a failed read: nothing more will come. Answers
          // still in flight keep the connection alive until they are sent.
          if (error) g_error_free(error);
          return;
        }
        std::string text(line, length);
        g_free(line);
        if (state->connection->closed_) return;  // a line that raced close()
        if (!text.empty() && text.back() == '\r') text.pop_back();
        auto connection = state->connection;
        auto on_line = state->on_line;
        on_line(connection, std::move(text));
        connection->read_next(std::move(on_line));
      },
      state);
}

void LineConnection::send(std::string line) {
  if (closed_) return;
  line.push_back('\n');
  outgoing_.push_back(std::move(line));
  write_next();
}

std::uint64_t LineConnection::reserve() { return next_place_++; }

void LineConnection::answer(std::uint64_t place, std::string line) {
  ready_answers_.emplace(place, std::move(line));
  for (auto next = ready_answers_.find(next_to_send_); next != ready_answers_.end();
       next = ready_answers_.find(next_to_send_)) {
    send(std::move(next->second));
    ready_answers_.erase(next);
    ++next_to_send_;
  }
}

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
        gboolean ok = g_output_stream_write_all_finish(G_OUTPUT_STREAM(source), result, nullptr, &error);
        LineConnection& connection = **self;
        connection.writing_ = false;
        if (!ok) {
          g_error_free(error);
          connection.close();
          return;
        }
        if (!connection.outgoing_.empty()) connection.outgoing_.pop_front();
        connection.write_next();
      },
      new Keep(shared_from_this()));
}

LineSocketServer::LineSocketServer(std::string path, OnLine on_line)
    : path_(std::move(path)), on_line_(std::move(on_line)) {}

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
  unlink(path_.c_str());
}

Result<std::unique_ptr<LineSocketServer>> LineSocketServer::listen(const std::string& path,
                                                                   OnLine on_line) {
  std::unique_ptr<LineSocketServer> server(new LineSocketServer(path, std::move(on_line)));
  unlink(path.c_str());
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
  g_signal_connect(server->service_, "incoming", G_CALLBACK(on_incoming), server.get());
  g_socket_service_start(server->service_);
  return server;
}

int LineSocketServer::on_incoming(GSocketService*, GSocketConnection* connection, void*, void* self) {
  auto* server = static_cast<LineSocketServer*>(self);
  auto client = std::make_shared<LineConnection>(connection);
  std::erase_if(server->clients_, [](const auto& known) { return known.expired(); });
  server->clients_.push_back(client);
  client->read_next(server->on_line_);
  return TRUE;
}

}  // namespace vellumio::platform::gtk
