// The accelerator grammar of the key grabs: what each text means as keysym
// and modifiers, and which texts are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/gtk/accelerator_keys.hpp"

// After gtest: X.h defines None, which gtest uses as a name.
#include <X11/X.h>
#include <X11/keysym.h>

namespace vellumio::platform::gtk {
namespace {

// One accepted accelerator text with the keysym and X modifier mask it must parse to.
struct ParsedCase {
  const char* text;
  unsigned long keysym;
  unsigned int modifiers;
};

// These cases pin the mapping down. CmdOrCtrl and CommandOrControl become ControlMask. Meta, Super
// and Command become Mod4Mask, and Alt becomes Mod1Mask. Letters come back as the lower-case
// keysym even when written upper-case. Modifier names match without regard to case, as
// "ctrl+alt+delete" shows. A trailing "+" after a separator, or a lone "+", is the plus key
// itself.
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
  // ASSERT rather than EXPECT, because value() below is only valid on a successful parse.
  for (const ParsedCase& c : cases) {
    auto parsed = parse_accelerator(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error();
    EXPECT_EQ(parsed.value().keysym, c.keysym) << c.text;
    EXPECT_EQ(parsed.value().modifiers, c.modifiers) << c.text;
  }
}

// Parsed combinations compare by keysym and modifiers only. The spelling, order and case of the
// modifiers make no difference.
TEST(ParseAccelerator, TheStoredAndThePageFormAreOneCombination) {
  EXPECT_EQ(parse_accelerator("CmdOrCtrl+Shift+K").value(),
            parse_accelerator("Control+Shift+K").value());
  EXPECT_EQ(parse_accelerator("Control+Shift+K").value(),
            parse_accelerator("shift+ctrl+k").value());
  EXPECT_NE(parse_accelerator("Control+K").value(), parse_accelerator("Control+Shift+K").value());
  EXPECT_NE(parse_accelerator("Meta+K").value(), parse_accelerator("Control+K").value());
}

// Each message is the quoted text followed by one reason. "Control++Shift" is refused while
// "Control++" is accepted, so a plus reads as the key only in the last position. Function keys run
// from F1 to F24, written without a leading zero.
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
    // The whole message is compared, so changing any wording in the parser's errors means changing
    // these reasons too.
    EXPECT_EQ(parsed.error(), "\"" + std::string(c.text) + "\" is not an accelerator: " + c.why);
  }
}

// Keyboard maps as the server gives them after setxkbmap: keycode, XKB name
// and keysyms, group by group (two levels each).
const MappedKey kD{40, "AC03", {XK_d, XK_D}};
// Keycode 52 at the US place AB01, typing z at its first level and Z at its second.
const MappedKey kZ{52, "AB01", {XK_z, XK_Z}};
const MappedKey kY{29, "AD06", {XK_y, XK_Y}};
const MappedKey kRuD{40, "AC03", {XK_Cyrillic_ve, XK_Cyrillic_VE}};
const MappedKey kRuZ{52, "AB01", {XK_Cyrillic_ya, XK_Cyrillic_YA}};
// Two groups: Cyrillic first, then Latin. So d is found at the first level of the second group.
const MappedKey kRuUsD{40, "AC03", {XK_Cyrillic_ve, XK_Cyrillic_VE, XK_d, XK_D}};
const MappedKey kGrD{40, "AC03", {XK_Greek_delta, XK_Greek_DELTA}};
// German: z and y change places.
const MappedKey kDeAtY{29, "AD06", {XK_z, XK_Z}};
const MappedKey kDeAtZ{52, "AB01", {XK_y, XK_Y}};
// Dvorak: the US D place types e, and d sits on the US H place.
const MappedKey kDvorakAtD{40, "AC03", {XK_e, XK_E}};
// Keycode 43 sits at the US place of h but types d. For a d lookup it must beat the key at AC03.
const MappedKey kDvorakAtH{43, "AC06", {XK_d, XK_D}};
const MappedKey kSpace{65, "SPCE", {XK_space}};
// A key that types d only at its second level, beside one that types it at
// its first: the first level wins.
const MappedKey kShiftedD{90, "LSGT", {XK_less, XK_d}};

// keycode_for works in this order. It first takes a key that types the keysym at the first level
// of any group, then one that has it at a second level. Failing both, and only for a letter, it
// takes the key at the letter's US place. Otherwise it answers 0. Example: for d under ru alone,
// no key types d, so the key named AC03 wins, which is 40.
TEST(KeycodeFor, TheKeyThatTypesTheLetterElseTheLettersUsPlace) {
  const struct {
    const char* layout;
    unsigned long keysym;
    std::vector<MappedKey> keyboard;
    unsigned int expected;
  } cases[] = {
      {"us: d", XK_d, {kZ, kD, kSpace}, 40},
      {"us: the upper-case keysym is the same key", XK_D, {kZ, kD}, 40},
      {"ru alone: d at its US place", XK_d, {kRuZ, kRuD, kSpace}, 40},
      {"ru alone: z at its US place", XK_z, {kRuZ, kRuD}, 52},
      {"ru,us: the Latin group types d", XK_d, {kRuUsD}, 40},
      {"gr alone: d at its US place", XK_d, {kGrD}, 40},
      {"de: z is the key that types z", XK_z, {kDeAtY, kDeAtZ}, 29},
      {"de: y is the key that types y", XK_y, {kDeAtY, kDeAtZ}, 52},
      {"dvorak: d is the key that types d, not its US place", XK_d, {kDvorakAtD, kDvorakAtH}, 43},
      {"the first level wins over a second", XK_d, {kShiftedD, kDvorakAtH}, 43},
      {"a second level when no key has it first", XK_d, {kShiftedD, kRuZ}, 90},
      {"space", XK_space, {kRuD, kSpace}, 65},
      {"no place stands in for a key that is not a letter", XK_F13, {kRuD, kSpace}, 0},
      {"a letter with neither key nor place", XK_d, {kRuZ, kSpace}, 0},
      {"an empty map", XK_d, {}, 0},
  };
  // The layout text labels each failure, since the cases share one loop.
  for (const auto& c : cases) {
    EXPECT_EQ(keycode_for(c.keysym, c.keyboard), c.expected) << c.layout;
  }
}

// The grammar lives above the seam; a key it reads that this side cannot
// grab would be refused only here, at registration.
TEST(KeyCombinationOf, EveryKeyNameOfTheGrammarHasItsOwnKeysym) {
  // Every key name the grammar knows is combined with Shift. Each must be accepted, carry exactly
  // ShiftMask and map to a keysym no other name uses.
  std::vector<unsigned long> keysyms;
  for (std::string_view name : accelerator_key_names()) {
    auto combination = key_combination_of({kShiftModifier, std::string(name)});
    ASSERT_TRUE(combination) << name;
    EXPECT_EQ(combination.value().modifiers, static_cast<unsigned int>(ShiftMask)) << name;
    keysyms.push_back(combination.value().keysym);
  }
  std::sort(keysyms.begin(), keysyms.end());
  // After sorting, any two names sharing a keysym would sit side by side, and adjacent_find would
  // return something other than end.
  EXPECT_EQ(std::adjacent_find(keysyms.begin(), keysyms.end()), keysyms.end());
  // An unknown key name is refused even with no modifiers.
  EXPECT_FALSE(key_combination_of({0, "hyper"}));
}

// The loop relies on XK_a to XK_z being consecutive keysyms, as are XK_A to XK_Z. Upper and lower
// case must give the same XKB name.
TEST(KeycodeFor, EveryLetterHasItsOwnUsPlace) {
  std::vector<std::string_view> places;
  for (unsigned long keysym = XK_a; keysym <= XK_z; ++keysym) {
    places.push_back(us_key_name_of(keysym));
    EXPECT_EQ(us_key_name_of(keysym - XK_a + XK_A), places.back());
  }
  EXPECT_EQ(us_key_name_of(XK_q), "AD01");
  EXPECT_EQ(us_key_name_of(XK_a), "AC01");
  EXPECT_EQ(us_key_name_of(XK_m), "AB07");
  std::sort(places.begin(), places.end());
  EXPECT_EQ(std::adjacent_find(places.begin(), places.end()), places.end());
  // Digits and non-Latin letters have no US place, and get an empty name.
  EXPECT_EQ(us_key_name_of(XK_1), "");
  EXPECT_EQ(us_key_name_of(XK_Cyrillic_ve), "");
}

}  // namespace
}  // namespace vellumio::platform::gtk
