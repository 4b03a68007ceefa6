// page_contract: writes the pages' side of the page-native contract from the
// native tables, so that the two sides cannot drift apart. Runs on the build
// machine only.
//
//   page_contract CONTRACT_FILE SETTINGS_FILE
//
// Reads the command table (names, facade members, argument rules, answers),
// the event table, the settings schema, the language codes and the tool ids,
// and writes two TypeScript modules: the contract (the command and event name
// tables, the request and answer types, the settings key names and the facade
// with its factory) and the settings binding (each key's type, default and
// the rule the pages read it by). A file is rewritten only when its text
// changes, so that a page build that watches it does not start again for
// nothing.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "channel/answer_shapes.hpp"
#include "channel/command_table.hpp"
#include "channel/events.hpp"
#include "settings/settings_schema.hpp"

namespace fs = std::filesystem;
using namespace vellumio;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "page_contract: " << message << '\n';
  std::exit(1);
}

std::string upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Every name written into the module is a plain identifier-like text; a
// quote or a backslash would need escaping that the tables never need.
std::string quoted(std::string_view text) {
  for (char c : text) {
    if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20) {
      fail("a table text needs escaping: " + std::string(text));
    }
  }
  return "\"" + std::string(text) + "\"";
}

std::string_view arg_type(ArgType type) {
  switch (type) {
    case ArgType::Text: return "string";
    case ArgType::OptionalText: return "string | null";
    case ArgType::Bool: return "boolean";
    case ArgType::Integer: return "number";
    case ArgType::Json: return "unknown";
  }
  fail("unknown argument type");
}

// The tool compiles the tables only, so it looks the row up itself.
const AnswerShape& answer_shape_of(Answer answer) {
  for (const AnswerShape& shape : kAnswerShapes) {
    if (shape.answer == answer) return shape;
  }
  fail("an answer without a row in the answer shapes");
}

std::string member_type(const AnswerMember& member) {
  switch (member.type) {
    case ValueType::Null: return "null";
    case ValueType::Text: return "string";
    case ValueType::TextOrNull: return "string | null";
    case ValueType::Bool: return "boolean";
    case ValueType::True: return "true";
    case ValueType::False: return "false";
    case ValueType::Number: return "number";
    case ValueType::TextList: return "string[]";
    case ValueType::ToolbarItemsOrNull: return "ToolbarItems | null";
    case ValueType::OneOf: {
      std::string text;
      for (std::string_view literal : member.literals)
        text += (text.empty() ? "" : " | ") + quoted(literal);
      return text;
    }
  }
  fail("unknown value type");
}

// `{ name: type; ... }`, with an index member when the form is open.
std::string object_type(const ObjectForm& form, bool open) {
  std::string text = "{ ";
  for (const AnswerMember& m : form.members)
    text += std::string(m.name) + ": " + member_type(m) + "; ";
  if (open) text += "readonly [member: string]: unknown; ";
  return text + "}";
}

// The answer's type written out from its row of the shapes table.
std::string shape_type(const AnswerShape& shape) {
  if (shape.forms.empty()) return member_type(AnswerMember{"", shape.value});
  std::string text;
  for (const ObjectForm& form : shape.forms) {
    if (!text.empty()) text += "\n  | ";
    switch (shape.rest) {
      case Rest::None: text += object_type(form, false); break;
      case Rest::Any: text += object_type(form, false) + " & Record<string, unknown>"; break;
      case Rest::SettingsView: text += "Settings & " + object_type(form, true); break;
      case Rest::PageConfiguration:
        text += "Settings & " + object_type(form, true) +
                " & { [K in PageDefaultKey as `${K}_default`]: Settings[K] }";
        break;
    }
  }
  return shape.forms.size() > 1 ? "\n  | " + text : text;
}

std::string answer_type(Answer answer) {
  const AnswerShape& shape = answer_shape_of(answer);
  return shape.type_name.empty() ? shape_type(shape) : std::string(shape.type_name);
}

std::string_view payload_type(EventPayload payload) {
  switch (payload) {
    case EventPayload::Null: return "null";
    case EventPayload::Text: return "string";
    case EventPayload::Settings: return "SettingsView";
    case EventPayload::UpdateNotice: return "UpdateNotice";
  }
  fail("unknown payload");
}

std::string_view setting_type(const SettingKey& key) {
  if (key.patch == PatchRule::Tool) return "ToolId";
  if (key.patch == PatchRule::Language) return "LanguageCode | \"auto\"";
  switch (key.kind) {
    case SettingKind::Null: return "null";
    case SettingKind::Bool: return "boolean";
    case SettingKind::Unsigned: return "number";
    case SettingKind::Text: return "string";
    case SettingKind::EmptyObject: return "Record<string, unknown>";
    case SettingKind::ToolbarItems: return "ToolbarItems";
  }
  fail("unknown setting kind");
}

std::string default_value(const SettingKey& key) {
  switch (key.kind) {
    case SettingKind::Null: return "null";
    case SettingKind::Bool: return key.flag ? "true" : "false";
    case SettingKind::Unsigned: return std::to_string(key.number);
    case SettingKind::Text: return quoted(key.text);
    case SettingKind::EmptyObject: return "Object.freeze({})";
    case SettingKind::ToolbarItems: {
      std::string text = "Object.freeze({\n";
      for (const ToolbarItemDefault& item : kToolbarItemDefaults) {
        text += "    " + std::string(item.key) +
                ": Object.freeze({ enabled: true, shortcut: " + quoted(item.shortcut) + " }),\n";
      }
      return text + "  })";
    }
  }
  fail("unknown setting kind");
}

// How the pages read one key from a settings object (a view, the stored file
// or a refresh payload), and what a missing or unusable value reads as.
std::string reading_rule(const SettingKey& key) {
  const std::string fallback = "SETTINGS_DEFAULTS." + std::string(key.name);
  if (key.name == kThemeKey) return "{ rule: \"theme\", otherwise: " + fallback + " }";
  if (key.name == kMaxStrokeWidthKey)
    return "{ rule: \"strokeLimit\", otherwise: " + fallback + " }";
  switch (key.patch) {
    case PatchRule::AppScale: return "{ rule: \"scale\", otherwise: " + fallback + " }";
    case PatchRule::Tool: return "{ rule: \"tool\", otherwise: \"pen\" }";
    case PatchRule::Language: return "{ rule: \"language\", otherwise: \"auto\" }";
    case PatchRule::ColorIndex: return "{ rule: \"index\", size: PALETTE_SIZE, otherwise: 0 }";
    case PatchRule::WeightIndex: return "{ rule: \"index\", size: WIDTH_TABLE_SIZE, otherwise: 0 }";
    default: break;
  }
  switch (key.kind) {
    case SettingKind::Null: return "{ rule: \"asStored\", otherwise: null }";
    case SettingKind::Bool:
      return std::string("{ rule: \"flag\", otherwise: ") +
             (key.view == ViewRule::BoolOrFalse ? "false" : fallback) + " }";
    case SettingKind::Unsigned: return "{ rule: \"number\", otherwise: " + fallback + " }";
    case SettingKind::Text:
      // A missing binding is no binding, whatever the default.
      return "{ rule: \"text\", otherwise: " +
             (key.view == ViewRule::PageBinding ? std::string("\"\"") : fallback) + " }";
    case SettingKind::EmptyObject:
    case SettingKind::ToolbarItems: return "{ rule: \"object\", otherwise: Object.freeze({}) }";
  }
  fail("unknown setting kind");
}

template <typename Range, typename Text>
void write_list(std::ostream& out, std::string_view name, const Range& range, Text text) {
  out << "export const " << name << " = Object.freeze([\n";
  for (const auto& item : range) out << "  " << quoted(text(item)) << ",\n";
  out << "] as const);\n";
}

std::string contract_module() {
  std::ostringstream out;
  out << "// Written by tools/page_contract from the native command, event and settings\n"
         "// tables at build time; change those tables, not this file.\n"
         "import {\n"
         "  LANGUAGE_CODES,\n"
         "  TOOL_IDS,\n"
         "  type LanguageCode,\n"
         "  type Settings,\n"
         "  type ToolbarItem,\n"
         "  type ToolbarItems,\n"
         "  type ToolId,\n"
         "} from \"../settings/settings.gen\";\n"
         "export { LANGUAGE_CODES, TOOL_IDS };\n"
         "export type { LanguageCode, Settings, ToolbarItem, ToolbarItems, ToolId };\n"
         "import { invoke } from \"./shell\";\n"
         "import { listenToEvent, type Subscribe } from \"./subscriptions\";\n\n";

  out << "export const COMMAND_NAMES = Object.freeze({\n";
  for (const CommandEntry& c : kCommandTable)
    out << "  " << upper(c.name) << ": " << quoted(c.name) << ",\n";
  out << "} as const);\n\n"
         "export type CommandName = (typeof COMMAND_NAMES)[keyof typeof COMMAND_NAMES];\n\n";

  out << "export const EVENT_NAMES = Object.freeze({\n";
  for (const EventEntry& e : kEventTable)
    out << "  " << upper(e.name) << ": " << quoted(e.name) << ",\n";
  out << "} as const);\n\n"
         "export type EventName = (typeof EVENT_NAMES)[keyof typeof EVENT_NAMES];\n\n";

  out << "// The settings keys with defaults, in the order of the defaults.\n";
  write_list(out, "SETTINGS_KEYS", kSettingsSchema, [](const SettingKey& k) { return k.name; });
  out << "export type SettingsKey = (typeof SETTINGS_KEYS)[number];\n\n";
  out << "// The keys whose defaults the settings page receives as `<key>_default`.\n";
  write_list(out, "PAGE_DEFAULT_KEYS", kPageDefaultOrder, [](std::string_view k) { return k; });
  out << "export type PageDefaultKey = (typeof PAGE_DEFAULT_KEYS)[number];\n\n";
  out << "// The default toolbar entries.\n";
  write_list(out, "TOOLBAR_ITEM_KEYS", kToolbarItemDefaults,
             [](const ToolbarItemDefault& item) { return item.key; });
  out << "export type ToolbarItemKey = (typeof TOOLBAR_ITEM_KEYS)[number];\n\n";
  out << "// The digit key that chooses each tool that has one, in toolbar order: the\n"
         "// shortcut of its default toolbar entry.\n"
         "export const TOOL_DIGIT_KEYS: readonly (readonly [string, ToolId])[] = Object.freeze([\n";
  for (const ToolbarItemDefault& item : kToolbarItemDefaults) {
    if (!is_tool_item(item) || item.shortcut.empty()) continue;
    out << "  Object.freeze([" << quoted(item.shortcut) << ", "
        << quoted(item.key.substr(kToolItemPrefix.size())) << "] as const),\n";
  }
  out << "]);\n\n";

  out << "// The answers with names of their own, written from the answer shapes.\n";
  for (const AnswerShape& shape : kAnswerShapes) {
    if (!shape.type_name.empty())
      out << "export type " << shape.type_name << " =" << (shape.forms.size() > 1 ? "" : " ")
          << shape_type(shape) << ";\n\n";
  }
  out << "export type UpdateNotice = " << object_type(kUpdateNoticeForm, false) << ";\n\n";

  out << "// The argument object each command is sent with.\n"
         "export interface CommandRequests {\n";
  for (const CommandEntry& c : kCommandTable) {
    out << "  " << c.name << ": ";
    if (c.args.empty()) {
      out << "Record<string, never>;\n";
      continue;
    }
    out << "{ ";
    for (const ArgRule& a : c.args) out << a.member << ": " << arg_type(a.type) << "; ";
    out << "};\n";
  }
  out << "}\n\n"
         "// What each command's promise resolves with.\n"
         "export interface CommandAnswers {\n";
  for (const CommandEntry& c : kCommandTable)
    out << "  " << c.name << ": " << answer_type(c.answer) << ";\n";
  out << "}\n\n"
         "// What each event's callback receives.\n"
         "export interface EventPayloads {\n";
  for (const EventEntry& e : kEventTable)
    out << "  " << e.name << ": " << payload_type(e.payload) << ";\n";
  out << "}\n\n";

  out << "export interface ElectronApi {\n  isMac: boolean;\n";
  for (const CommandEntry& c : kCommandTable) {
    out << "  " << c.page_method << "(";
    bool first = true;
    for (const ArgRule& a : c.args) {
      out << (first ? "" : ", ") << a.member << ": CommandRequests[\"" << c.name << "\"][\""
          << a.member << "\"]";
      first = false;
    }
    out << "): Promise<CommandAnswers[\"" << c.name << "\"]"
        << (c.page_ignores_failure ? " | undefined" : "") << ">;\n";
  }
  for (const EventEntry& e : kEventTable) {
    out << "  " << e.page_subscription << ": Subscribe<EventPayloads[\"" << e.name << "\"]>;\n";
  }
  out << "}\n\n";

  out << "// Arguments pass through unchanged: checking them is the native side's job.\n"
         "// Methods without parameters ignore what they are called with and always\n"
         "// send an empty argument object.\n"
         "export function createElectronApi(isMac: boolean): ElectronApi {\n"
         "  return {\n    isMac,\n";
  for (const CommandEntry& c : kCommandTable) {
    std::string params;
    std::string members;
    for (const ArgRule& a : c.args) {
      params += (params.empty() ? "" : ", ") + std::string(a.member);
      members += (members.empty() ? "" : ", ") + std::string(a.member);
    }
    out << "    " << c.page_method << ": (" << params << ") =>\n      invoke<CommandAnswers[\""
        << c.name << "\"]>(COMMAND_NAMES." << upper(c.name) << ", "
        << (members.empty() ? "{}" : "{ " + members + " }") << ")"
        << (c.page_ignores_failure ? ".catch(() => undefined)" : "") << ",\n";
  }
  for (const EventEntry& e : kEventTable) {
    out << "    " << e.page_subscription << ": (callback) =>\n      listenToEvent<EventPayloads[\""
        << e.name << "\"]>(EVENT_NAMES." << upper(e.name) << ", callback),\n";
  }
  out << "  };\n}\n\n";

  out << "// What each command member sends and whether it swallows a failure.\n"
         "export const COMMAND_METHODS = Object.freeze([\n";
  for (const CommandEntry& c : kCommandTable) {
    out << "  { method: " << quoted(c.page_method) << ", command: " << quoted(c.name)
        << ", members: [";
    bool first = true;
    for (const ArgRule& a : c.args) {
      out << (first ? "" : ", ") << quoted(a.member);
      first = false;
    }
    out << "], ignoresFailure: " << (c.page_ignores_failure ? "true" : "false") << " },\n";
  }
  out << "] as const);\n\n"
         "// Which event each subscription member listens to.\n"
         "export const EVENT_SUBSCRIPTIONS = Object.freeze([\n";
  for (const EventEntry& e : kEventTable) {
    out << "  { method: " << quoted(e.page_subscription) << ", event: " << quoted(e.name)
        << " },\n";
  }
  out << "] as const);\n\n"
         "// The facade member that stores each key a single-setting command stores:\n"
         "// a page stores such a key by its name (storeSetting in shared/settings).\n"
         "export const SETTING_SETTERS = Object.freeze({\n";
  for (const CommandEntry& c : kCommandTable) {
    if (!c.stores.empty()) out << "  " << c.stores << ": " << quoted(c.page_method) << ",\n";
  }
  out << "} as const);\n"
         "export type StoredKey = keyof typeof SETTING_SETTERS;\n";
  return out.str();
}

std::string settings_module() {
  std::ostringstream out;
  out << "// Written by tools/page_contract from the native settings schema at build\n"
         "// time; change the schema, not this file. Read settings through ./index.\n"
         "// It imports nothing: the bridge's contract reads its types from here.\n\n";

  out << "// The interface languages; the first is the fallback.\n";
  write_list(out, "LANGUAGE_CODES", kLanguageCodes, [](std::string_view code) { return code; });
  out << "export type LanguageCode = (typeof LANGUAGE_CODES)[number];\n\n";
  out << "// The overlay's tools, in toolbar order.\n";
  write_list(out, "TOOL_IDS", kToolIds, [](std::string_view id) { return id; });
  out << "export type ToolId = (typeof TOOL_IDS)[number];\n\n";
  out << "export interface ToolbarItem {\n  enabled: boolean;\n  shortcut: string;\n}\n\n"
         "export type ToolbarItems = Record<string, ToolbarItem>;\n\n";

  out << "// The stored key bindings, the show/hide binding first.\n";
  write_list(out, "KEY_BINDING_KEYS", kKeyBindings, [](std::string_view k) { return k; });
  out << "export type KeyBindingKey = (typeof KEY_BINDING_KEYS)[number];\n\n";
  out << "// The themes the pages offer, in the settings page's order.\n";
  write_list(out, "THEMES", kThemes, [](std::string_view k) { return k; });
  out << "export type Theme = (typeof THEMES)[number];\n\n"
         "// Older theme names and the theme each reads as.\n"
         "export const THEME_ALIASES: Readonly<Record<string, Theme>> = Object.freeze({\n";
  for (const ThemeAlias& alias : kThemeAliases)
    out << "  " << quoted(alias.older) << ": " << quoted(alias.current) << ",\n";
  out << "});\n\n";
  out << "// The whiteboard styles; the first is what any other value is stored as.\n";
  write_list(out, "WHITEBOARD_STYLES", kWhiteboardStyles, [](std::string_view k) { return k; });
  out << "export type WhiteboardStyle = (typeof WHITEBOARD_STYLES)[number];\n\n";
  out << "// The toolbar orientations in the order the overlay cycles through them.\n";
  write_list(out, "TOOLBAR_ORIENTATIONS", kToolbarOrientations,
             [](std::string_view k) { return k; });
  out << "export type ToolbarOrientation = (typeof TOOLBAR_ORIENTATIONS)[number];\n\n";
  out << "// The app scale in percent: its bounds and the step between its values.\n"
         "export const APP_SCALE = Object.freeze({ min: "
      << kAppScale.min << ", max: " << kAppScale.max << ", step: " << kAppScale.step
      << " } as const);\n\n"
         "// The bounds of the maximum stroke width.\n"
         "export const MAX_STROKE_WIDTH = Object.freeze({ min: "
      << kMaxStrokeWidthMin << ", max: " << kMaxStrokeWidthMax
      << " } as const);\n\n"
         "// The colour and weight indices run from 0 to one less than these.\n"
         "export const PALETTE_SIZE = "
      << kPaletteSize << ";\nexport const WIDTH_TABLE_SIZE = " << kWidthTableSize << ";\n\n";

  out << "// Each key with the type the pages read it as. The file keeps what the\n"
         "// pages sent for most keys, so a page reads a value through its rule.\n"
         "export interface Settings {\n";
  for (const SettingKey& k : kSettingsSchema)
    out << "  " << k.name << ": " << setting_type(k) << ";\n";
  out << "}\n\n";

  out << "// What a new settings file holds.\n"
         "export const SETTINGS_DEFAULTS: Readonly<Settings> = Object.freeze({\n";
  for (const SettingKey& k : kSettingsSchema)
    out << "  " << k.name << ": " << default_value(k) << ",\n";
  out << "});\n\n";

  out << "// How the pages read a value: \"flag\" a boolean, \"text\" a non-empty text,\n"
         "// \"number\" a finite number, \"object\" an object that is no list, \"index\"\n"
         "// an integer from 0 to size - 1, \"tool\" and \"language\" one of their names,\n"
         "// \"theme\" a non-empty text with older names read as newer ones, \"scale\"\n"
         "// the nearest step of APP_SCALE, \"strokeLimit\" a number within\n"
         "// MAX_STROKE_WIDTH, \"asStored\" the value itself. Anything else reads as\n"
         "// `otherwise`.\n"
         "export type ReadingRule =\n"
         "  | \"flag\"\n  | \"text\"\n  | \"number\"\n  | \"object\"\n  | \"index\"\n"
         "  | \"tool\"\n  | \"language\"\n  | \"theme\"\n  | \"scale\"\n"
         "  | \"strokeLimit\"\n  | \"asStored\";\n\n"
         "export type SettingRules = {\n"
         "  readonly [K in keyof Settings]: {\n"
         "    readonly rule: ReadingRule;\n"
         "    readonly size?: number;\n"
         "    readonly otherwise: Settings[K];\n"
         "  };\n"
         "};\n\n"
         "export const SETTINGS_RULES: SettingRules = Object.freeze({\n";
  for (const SettingKey& k : kSettingsSchema)
    out << "  " << k.name << ": " << reading_rule(k) << ",\n";
  out << "});\n";
  return out.str();
}

std::string read_or_empty(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_if_changed(const fs::path& target, const std::string& text) {
  if (read_or_empty(target) == text) return;
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  // Written beside the target and renamed over it, so that a page build
  // running at the same time never reads half a module.
  const fs::path partial = target.string() + "." + std::to_string(::getpid()) + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) fail("cannot write " + partial.string());
  }
  fs::rename(partial, target, ignored);
  if (ignored) fail("cannot replace " + target.string() + ": " + ignored.message());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) fail("usage: page_contract CONTRACT_FILE SETTINGS_FILE");
  write_if_changed(argv[1], contract_module());
  write_if_changed(argv[2], settings_module());
  return 0;
}
