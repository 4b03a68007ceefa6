// The injected shell script's page data: the text the native side pastes in
// is only ever parsed, and what the page sees is a frozen object.
#include <gtest/gtest.h>
#include <jsc/jsc.h>

#include <string>

#include "platform/gtk/shell_script.hpp"

namespace vellumio::platform::gtk {
namespace {

TEST(JsStringLiteral, EscapesQuotesBackslashesAndControlCharacters) {
  struct Case {
    std::string text;
    std::string literal;
  };
  const Case cases[] = {
      {"", R"("")"},
      {R"({"a":"b"})", R"("{\"a\":\"b\"}")"},
      {R"(C:\x)", R"("C:\\x")"},
      {std::string("a\nb\x01", 4), R"("a\u000ab\u0001")"},
      {"é\xE2\x80\xA8", "\"é\xE2\x80\xA8\""},  // UTF-8, U+2028 included, as it is
  };
  for (const auto& c : cases) EXPECT_EQ(js_string_literal(c.text), c.literal) << c.text;
}

// Runs the script in a bare JavaScript context standing in for a page, and
// answers what the page would read.
std::string page_data_seen(const std::string& page_data_json, const char* probe) {
  JSCContext* context = jsc_context_new();
  JSCValue* setup = jsc_context_evaluate(
      context,
      "var window = globalThis;"
      "window.webkit = { messageHandlers: { vellumio: { postMessage() {} } } };",
      -1);
  g_object_unref(setup);
  JSCValue* script = jsc_context_evaluate(context, shell_script_source(page_data_json).c_str(), -1);
  g_object_unref(script);
  JSCValue* value = jsc_context_evaluate(context, probe, -1);
  char* text = jsc_value_to_string(value);
  std::string answer = text ? text : "";
  g_free(text);
  g_object_unref(value);
  g_object_unref(context);
  return answer;
}

TEST(ShellScript, GivesThePageItsDataAsAFrozenObject) {
  struct Case {
    std::string page_data_json;
    std::string seen;
  };
  const Case cases[] = {
      {R"({"settingsPath":"/home/a \"b\"/settings.json"})",
       R"({"settingsPath":"/home/a \"b\"/settings.json"})"},
      {R"({"nested":{"list":[1,"x"]}})", R"({"nested":{"list":[1,"x"]}})"},
      {"", "{}"},
      // Text that is not a JSON object is dropped; the bridge itself still works.
      {"[1,2]", "{}"},
      {"\"text\"", "{}"},
      {"{\"broken\":", "{}"},
      {"\"); throw 1; (\"", "{}"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_data_seen(c.page_data_json, "JSON.stringify(window.__VELLUMIO__.pageData)"),
              c.seen)
        << c.page_data_json;
    EXPECT_EQ(page_data_seen(c.page_data_json, "typeof window.__VELLUMIO__.invoke"), "function");
  }
}

TEST(ShellScript, PageDataCannotBeChangedByThePage) {
  const std::string data = R"({"settingsPath":"/a","nested":{"b":1}})";
  EXPECT_EQ(page_data_seen(data,
                           "'use strict'; const d = window.__VELLUMIO__.pageData;"
                           "[Object.isFrozen(d), Object.isFrozen(d.nested)].join()"),
            "true,true");
  EXPECT_EQ(page_data_seen(data,
                           "window.__VELLUMIO__.pageData.settingsPath = '/b';"
                           "window.__VELLUMIO__.pageData.settingsPath"),
            "/a");
}

}  // namespace
}  // namespace vellumio::platform::gtk
