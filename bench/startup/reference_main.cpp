// The start-up benchmark's reference: one window with one web view, built by
// the program's own shell (same web context and settings), showing a static
// one-line page that sends one message.
#include <cstdlib>
#include <string>

#include "platform/shell.hpp"

using namespace vellumio;

int main() {
  platform::ShellOptions options;
  options.app_id = "br.korvane.vellumio.bench-reference";
  options.app_name = "Reference";
  options.origin = "vellumio://localhost";
  options.serve_page = [](const std::string& path) -> std::optional<platform::PageAnswer> {
    if (path != "/index.html") return std::nullopt;
    return platform::PageAnswer{
        "<!doctype html><body>Hello<script>window.__VELLUMIO__.invoke('ready')</script>",
        "text/html", std::nullopt};
  };
  options.on_page_call = [](platform::Shell&, platform::PageCall call) {
    call.responder->resolve("null");
  };
  options.setup = [](platform::Shell& shell) -> Status {
    platform::WindowAttributes spec;
    spec.label = "main";
    spec.page = "index.html";
    spec.title = "Reference";
    spec.width = 1280;
    spec.height = 720;
    return shell.create_window(spec);
  };
  auto shell = platform::build_program_shell(std::move(options));
  if (!shell) return 1;
  std::_Exit(shell.value()->run());
}
