// The page bridge's input: one message text {cmd, args} as a page posts it,
// then the command's arguments read by the command table's type rules.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "channel/command_args.hpp"
#include "channel/command_table.hpp"
#include "platform/gtk/page_message.hpp"

using namespace vellumio;
using platform::gtk::error_envelope;
using platform::gtk::ok_envelope;
using platform::gtk::parse_page_message;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Whatever the text, the error answer built from it is JSON the page can read.
  if (!nlohmann::json::accept(error_envelope(text))) std::abort();

  auto message = parse_page_message(text);
  if (!message) return 0;
  const std::string& cmd = message.value().cmd;
  const std::string& args = message.value().args_json;
  // The arguments travel on as text that is itself one complete JSON value.
  if (ok_envelope(args).starts_with("{\"ok\":false")) std::abort();

  // An unknown command never reaches the argument reader; still read its
  // arguments with some table entry's rules, so every rule sees fuzzed args.
  const CommandEntry* entry = find_command(cmd);
  if (!entry) entry = &kCommandTable[cmd.size() % kCommandTable.size()];
  auto read = read_arguments(entry->name, entry->args, args);
  if (read) {
    const CommandArgs& values = read.value();
    for (const ArgRule& rule : entry->args) {
      switch (rule.type) {
        case ArgType::Text: (void)values.text(rule); break;
        case ArgType::OptionalText: (void)values.optional_text(rule); break;
        case ArgType::Bool: (void)values.boolean(rule); break;
        case ArgType::Integer: (void)values.integer(rule); break;
        case ArgType::Json: (void)values.json_value(rule).dump(); break;
      }
    }
  } else if (read.error().empty()) {
    std::abort();  // a refusal always names what was wrong
  }
  return 0;
}
