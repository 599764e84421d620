// The keyboard queue: which presses a shortcut chord matches, and taking them out.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/keys/keys.h"

namespace tarn {
namespace {

// Looks for each word anywhere in the text, so "cmd shift" sets two flags and "" sets none. A
// misspelt word is ignored without an error and leaves its flag off, which can quietly change what
// a table row tests.
Mods mods(const std::string& symbols) {
  Mods m;
  m.cmd = symbols.find("cmd") != std::string::npos;
  m.ctrl = symbols.find("ctrl") != std::string::npos;
  m.alt = symbols.find("alt") != std::string::npos;
  m.shift = symbols.find("shift") != std::string::npos;
  return m;
}

// The rows pin down one rule. The key must be equal and every modifier the chord names must be
// held. Extra Shift or Alt never prevents a match, but extra ⌘ or ⌃ does when the chord names
// neither of them.
TEST(ChordMatchesTest, Table) {
  struct Case {
    Key chord_key;
    std::string chord_mods;
    Key key;
    std::string held;
    bool matches;
  };
  // Each row gives the chord's key and modifiers, then the pressed key and what is held, then the
  // expected answer. For example, "cmd ctrl" against "cmd" fails because ⌃ is missing, while "cmd
  // ctrl shift" passes because Shift is merely extra.
  for (const Case& c : {
           Case{Key::S, "cmd", Key::S, "cmd", true},
           Case{Key::S, "cmd", Key::S, "cmd shift", true},  // ⌘S also answers ⌘⇧S
           Case{Key::S, "cmd", Key::S, "cmd alt", true},    // and ⌘⌥S
           Case{Key::S, "cmd", Key::S, "cmd ctrl", true},   // ⌃ is ignored by a ⌘ chord
           Case{Key::S, "cmd shift", Key::S, "cmd", false},
           Case{Key::S, "cmd", Key::S, "", false},
           Case{Key::S, "cmd", Key::S, "ctrl", false},
           Case{Key::S, "cmd", Key::D, "cmd", false},
           Case{Key::Tab, "", Key::Tab, "", true},
           Case{Key::Tab, "", Key::Tab, "shift", true},  // Tab also answers ⇧Tab
           Case{Key::Tab, "", Key::Tab, "alt", true},
           Case{Key::Tab, "", Key::Tab, "cmd", false},   // no ⌘/⌃ named: neither may be held
           Case{Key::Tab, "", Key::Tab, "ctrl", false},
           Case{Key::Tab, "shift", Key::Tab, "", false},
           Case{Key::G, "ctrl", Key::G, "ctrl", true},
           Case{Key::G, "ctrl", Key::G, "cmd", false},
           Case{Key::G, "cmd ctrl", Key::G, "cmd", false},
           Case{Key::G, "cmd ctrl", Key::G, "cmd ctrl shift", true},
           Case{Key::ArrowUp, "alt", Key::ArrowUp, "alt shift", true},
           Case{Key::ArrowUp, "alt", Key::ArrowUp, "shift", false},
       }) {
    Chord chord{c.chord_key, mods(c.chord_mods)};
    EXPECT_EQ(chord_matches(chord, key_event(c.key, mods(c.held))), c.matches)
        << "chord [" << c.chord_mods << "] held [" << c.held << "]";
  }
}

TEST(ChordMatchesTest, RepeatsMatchReleasesAndTextDoNot) {
  Chord save{Key::S, mods("cmd")};
  // A held key goes on answering its shortcut, once for each repeat. Letting it go must not
  // answer, or one stroke would count twice.
  EXPECT_TRUE(chord_matches(save, key_event(Key::S, mods("cmd"), KeyAction::Repeat)));
  EXPECT_FALSE(chord_matches(save, key_event(Key::S, mods("cmd"), KeyAction::Release)));
  EXPECT_FALSE(chord_matches(save, text_event(U's')));
}

TEST(ChordMatchesTest, ControlGAndCommandGUnderBothKeyMaps) {
  const Chord go_to_line{Key::G, mods("ctrl")};
  const Chord find_next{Key::G, mods("cmd")};
  // Carries a physical modifier through the key map as real input would: the logical modifiers
  // come from logical_mods(), and the physical ones are stored in the event beside them.
  auto press = [](KeyMapKind map, PhysicalMods p) {
    InputEvent e = key_event(Key::G, logical_mods(map, p));
    e.physical = p;
    return e;
  };
  // Linux: Ctrl is both ⌘ and ⌃, so Ctrl+G answers both; the shortcut list asks ⌃G first.
  InputEvent linux_ctrl = press(KeyMapKind::Linux, PhysicalMods{.ctrl = true});
  EXPECT_TRUE(chord_matches(go_to_line, linux_ctrl));
  EXPECT_TRUE(chord_matches(find_next, linux_ctrl));
  // The Super key means nothing on Linux.
  InputEvent linux_super = press(KeyMapKind::Linux, PhysicalMods{.super = true});
  // Super sets neither ⌘ nor ⌃ under this map, so both chords lack the modifier they name.
  EXPECT_FALSE(chord_matches(go_to_line, linux_super));
  EXPECT_FALSE(chord_matches(find_next, linux_super));
  // macOS: Control and Command are different keys.
  InputEvent mac_control = press(KeyMapKind::MacOS, PhysicalMods{.ctrl = true});
  EXPECT_TRUE(chord_matches(go_to_line, mac_control));
  // ⌃ alone doesn't satisfy a ⌘ chord, so here the two shortcuts stay apart whichever is asked
  // first.
  EXPECT_FALSE(chord_matches(find_next, mac_control));
  InputEvent mac_command = press(KeyMapKind::MacOS, PhysicalMods{.super = true});
  EXPECT_FALSE(chord_matches(go_to_line, mac_command));
  EXPECT_TRUE(chord_matches(find_next, mac_command));
}

TEST(FrameInputTest, TakeChordRemovesEveryMatchingPress) {
  FrameInput input;
  input.events = {
      key_event(Key::S, mods("cmd")),                      // 0: taken
      text_event(U's'),                                    // 1
      key_event(Key::S, mods("cmd shift")),                // 2: taken (⌘S answers ⌘⇧S)
      key_event(Key::S, mods("cmd"), KeyAction::Repeat),   // 3: taken
      key_event(Key::S, mods("cmd"), KeyAction::Release),  // 4
      key_event(Key::S),                                   // 5
      key_event(Key::D, mods("cmd")),                      // 6
  };
  // One call takes all the matching presses of the frame, not just the first, so a quick double
  // press runs the shortcut once.
  EXPECT_TRUE(input.take_chord(Chord{Key::S, mods("cmd")}));
  std::vector<bool> taken;
  for (const auto& e : input.events) taken.push_back(e.taken);
  // Taken events are marked and stay in the list, so positions don't shift. Event 4 is a release,
  // 5 lacks ⌘ and 6 is another key, so these stay untaken along with the text.
  EXPECT_EQ(taken, (std::vector<bool>{true, false, true, true, false, false, false}));
  // Taken presses are gone for everyone after.
  EXPECT_FALSE(input.take_chord(Chord{Key::S, mods("cmd")}));
  EXPECT_TRUE(input.has_key_down(Key::S));  // the plain S is still there
  // An empty set of modifiers matches only event 5: the other presses of S are already taken.
  EXPECT_TRUE(input.take_chord(Chord{Key::S, {}}));
  // The release of S at position 4 is still untaken, but it doesn't count as the key being down.
  EXPECT_FALSE(input.has_key_down(Key::S));

  std::vector<InputEvent::Kind> left;
  input.for_each_untaken([&](InputEvent& e) { left.push_back(e.kind); });
  // What remains, in the original order, is the text at 1, the release at 4 and the D press at 6.
  // Taking ⌘S leaves the typed "s" in place.
  EXPECT_EQ(left, (std::vector<InputEvent::Kind>{InputEvent::Kind::Text, InputEvent::Kind::Key,
                                                 InputEvent::Kind::Key}));
}

TEST(FrameInputTest, TextEventsAndClear) {
  FrameInput input;
  // Eight bytes make four events: "a" is one byte, C3 A9 is one character, F0 9F 98 80 is another,
  // and FF, which can't occur in UTF-8, becomes the replacement character U+FFFD.
  append_text_events(input, "a\xC3\xA9\xF0\x9F\x98\x80\xFF");
  // Must be an ASSERT, since the lines below index the list up to 3 and would read past its end if
  // it were shorter.
  ASSERT_EQ(input.events.size(), 4u);
  EXPECT_EQ(input.events[0].text, U'a');
  EXPECT_EQ(input.events[1].text, char32_t(0xE9));
  EXPECT_EQ(input.events[2].text, char32_t(0x1F600));  // one event, not two halves
  EXPECT_EQ(input.events[3].text, char32_t(0xFFFD));
  // Fills the other two members first, so that clear() is seen to reset them and not only the
  // events.
  input.dropped_paths.push_back("/tmp/x");
  input.close_requested = true;
  input.clear();
  EXPECT_TRUE(input.events.empty());
  EXPECT_TRUE(input.dropped_paths.empty());
  EXPECT_FALSE(input.close_requested);
}

}  // namespace
}  // namespace tarn
