// The texts that cross the page bridge: {cmd, args} in, {ok, value|error} out.
#include "platform/gtk/page_message.hpp"

#include <nlohmann/json.hpp>

#include "support/json_limits.hpp"

namespace vellumio::platform::gtk {

using nlohmann::json;

Result<PageMessage> parse_page_message(const std::string& text) {
  // Counted before the tree is built: the arguments are written out again
  // recursively, and a page may post any depth.
  if (find_excess_nesting(text, kPageMessageMaxDepth)) {
    return make_error("malformed message: nested deeper than " +
                      std::to_string(kPageMessageMaxDepth) + " levels");
  }
  json message = json::parse(text, nullptr, false);
  if (message.is_discarded()) return make_error("malformed message: not JSON");
  if (!message.is_object()) return make_error("malformed message: not an object");
  auto cmd = message.find("cmd");
  if (cmd == message.end() || !cmd->is_string()) {
    return make_error("malformed message: cmd is not a string");
  }
  PageMessage parsed{cmd->get<std::string>(), "{}"};
  if (auto args = message.find("args"); args != message.end()) parsed.args_json = args->dump();
  return parsed;
}

std::string ok_envelope(const std::string& value_json) {
  // Checked, not re-serialised: the answer's text (number forms included)
  // reaches the page exactly as the handler wrote it.
  if (!json::accept(value_json)) return error_envelope("the answer is not valid JSON");
  std::string envelope;
  envelope.reserve(value_json.size() + 20);
  envelope += "{\"ok\":true,\"value\":";
  envelope += value_json;
  envelope += '}';
  return envelope;
}

std::string error_envelope(const std::string& error_text) {
  return json{{"ok", false}, {"error", error_text}}.dump(-1, ' ', false,
                                                         json::error_handler_t::replace);
}

}  // namespace vellumio::platform::gtk
