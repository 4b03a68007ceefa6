// The accelerator grammar of the key grabs: what each text means as keysym
// and modifiers, and which texts are refused.
#include <gtest/gtest.h>

#include "platform/gtk/accelerator_keys.hpp"

// After gtest: X.h defines None, which gtest uses as a name.
#include <X11/X.h>
#include <X11/keysym.h>

namespace vellumio::platform::gtk {
namespace {

struct ParsedCase {
  const char* text;
  unsigned long keysym;
  unsigned int modifiers;
};

TEST(ParseAccelerator, ReadsModifiersAndOneKey) {
  const ParsedCase cases[] = {
      {"CmdOrCtrl+Shift+D", XK_d, ControlMask | ShiftMask},
      {"Control+Shift+D", XK_d, ControlMask | ShiftMask},
      {"Control+Space", XK_space, ControlMask},
      {"Alt+F4", XK_F4, Mod1Mask},
      {"Meta+Alt+Shift+Control+Z", XK_z, Mod4Mask | Mod1Mask | ShiftMask | ControlMask},
      {"Super+1", XK_1, Mod4Mask},
      {"Command+0", XK_0, Mod4Mask},
      {"ctrl+alt+delete", XK_Delete, ControlMask | Mod1Mask},
      {"CommandOrControl+F24", XK_F24, ControlMask},
      {"F1", XK_F1, 0},
      {"F12", XK_F12, 0},
      {"Shift+Tab", XK_Tab, ShiftMask},
      {"Control+,", XK_comma, ControlMask},
      {"Control+Comma", XK_comma, ControlMask},
      {"Control+Plus", XK_plus, ControlMask},
      {"Control++", XK_plus, ControlMask},
      {"+", XK_plus, 0},
      {"Control+-", XK_minus, ControlMask},
      {"Control+Minus", XK_minus, ControlMask},
      {"Alt+Period", XK_period, Mod1Mask},
      {"Alt+/", XK_slash, Mod1Mask},
      {"Control+=", XK_equal, ControlMask},
      {"Control+[", XK_bracketleft, ControlMask},
      {"Control+]", XK_bracketright, ControlMask},
      {"Control+;", XK_semicolon, ControlMask},
      {"Control+'", XK_apostrophe, ControlMask},
      {"Control+`", XK_grave, ControlMask},
      {"Control+\\", XK_backslash, ControlMask},
      {"Control+Up", XK_Up, ControlMask},
      {"Control+ArrowLeft", XK_Left, ControlMask},
      {"Enter", XK_Return, 0},
      {"Escape", XK_Escape, 0},
      {"Backspace", XK_BackSpace, 0},
      {"Home", XK_Home, 0},
      {"End", XK_End, 0},
      {"PageUp", XK_Page_Up, 0},
      {"PageDown", XK_Page_Down, 0},
      {"Insert", XK_Insert, 0},
      {"Shift+Shift+A", XK_a, ShiftMask},  // a repeated modifier is the same modifier
  };
  for (const ParsedCase& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().keysym, c.keysym) << c.text;
    EXPECT_EQ(parsed.value().modifiers, c.modifiers) << c.text;
  }
}

TEST(ParseAccelerator, TheStoredAndThePageFormAreOneCombination) {
  EXPECT_EQ(parse_accelerator("CmdOrCtrl+Shift+K").value(),
            parse_accelerator("Control+Shift+K").value());
  EXPECT_EQ(parse_accelerator("Control+Shift+K").value(),
            parse_accelerator("shift+ctrl+k").value());
  EXPECT_NE(parse_accelerator("Control+K").value(), parse_accelerator("Control+Shift+K").value());
  EXPECT_NE(parse_accelerator("Meta+K").value(), parse_accelerator("Control+K").value());
}

TEST(ParseAccelerator, RefusesWhatNamesNoSingleKey) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "it is empty"},
      {"Control+", "no key"},
      {"Control+Shift", "no key besides the modifiers"},
      {"Shift", "no key besides the modifiers"},
      {"Control++Shift", "an empty part"},
      {"++", "an empty part"},
      {"Hyper+A", "unknown modifier \"Hyper\""},
      {"A+B", "unknown modifier \"A\""},
      {"Control+F25", "unknown key \"F25\""},
      {"Control+F0", "unknown key \"F0\""},
      {"Control+F01", "unknown key \"F01\""},
      {"Control+Ä", "unknown key \"Ä\""},
      {"Control+Banana", "unknown key \"Banana\""},
      {"[NULL]", "unknown key \"[NULL]\""},
  };
  for (const auto& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error(), "\"" + std::string(c.text) + "\" is not an accelerator: " + c.why);
  }
}

}  // namespace
}  // namespace vellumio::platform::gtk
