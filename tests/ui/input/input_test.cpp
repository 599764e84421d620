// The keyboard queue: which presses a shortcut chord matches, and taking them out.
#include "ui/input/input.h"

#include <gtest/gtest.h>

#include <sstream>

#include "ui/input/key_map.h"

namespace tarn {
namespace {

Mods mods(const std::string& symbols) {
  Mods m;
  m.cmd = symbols.find("cmd") != std::string::npos;
  m.ctrl = symbols.find("ctrl") != std::string::npos;
  m.alt = symbols.find("alt") != std::string::npos;
  m.shift = symbols.find("shift") != std::string::npos;
  return m;
}

TEST(ChordMatchesTest, Table) {
  struct Case {
    Key chord_key;
    std::string chord_mods;
    Key key;
    std::string held;
    bool matches;
  };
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
  EXPECT_TRUE(chord_matches(save, key_event(Key::S, mods("cmd"), KeyAction::Repeat)));
  EXPECT_FALSE(chord_matches(save, key_event(Key::S, mods("cmd"), KeyAction::Release)));
  EXPECT_FALSE(chord_matches(save, text_event(U's')));
}

TEST(ChordMatchesTest, ControlGAndCommandGUnderBothKeyMaps) {
  const Chord go_to_line{Key::G, mods("ctrl")};
  const Chord find_next{Key::G, mods("cmd")};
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
  EXPECT_FALSE(chord_matches(go_to_line, linux_super));
  EXPECT_FALSE(chord_matches(find_next, linux_super));
  // macOS: Control and Command are different keys.
  InputEvent mac_control = press(KeyMapKind::MacOS, PhysicalMods{.ctrl = true});
  EXPECT_TRUE(chord_matches(go_to_line, mac_control));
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
  EXPECT_TRUE(input.take_chord(Chord{Key::S, mods("cmd")}));
  std::vector<bool> taken;
  for (const auto& e : input.events) taken.push_back(e.taken);
  EXPECT_EQ(taken, (std::vector<bool>{true, false, true, true, false, false, false}));
  // Taken presses are gone for everyone after.
  EXPECT_FALSE(input.take_chord(Chord{Key::S, mods("cmd")}));
  EXPECT_TRUE(input.has_key_down(Key::S));  // the plain S is still there
  EXPECT_TRUE(input.take_chord(Chord{Key::S, {}}));
  EXPECT_FALSE(input.has_key_down(Key::S));

  std::vector<InputEvent::Kind> left;
  for (const InputEvent& e : input.events)
    if (!e.taken) left.push_back(e.kind);
  EXPECT_EQ(left, (std::vector<InputEvent::Kind>{InputEvent::Kind::Text, InputEvent::Kind::Key,
                                                 InputEvent::Kind::Key}));
}

TEST(FrameInputTest, TextEventsAndClear) {
  FrameInput input;
  append_text_events(input, "a\xC3\xA9\xF0\x9F\x98\x80\xFF");
  ASSERT_EQ(input.events.size(), 4u);
  EXPECT_EQ(input.events[0].text, U'a');
  EXPECT_EQ(input.events[1].text, char32_t(0xE9));
  EXPECT_EQ(input.events[2].text, char32_t(0x1F600));  // one event, not two halves
  EXPECT_EQ(input.events[3].text, char32_t(0xFFFD));
  input.dropped_paths.push_back("/tmp/x");
  input.close_requested = true;
  input.clear();
  EXPECT_TRUE(input.events.empty());
  EXPECT_TRUE(input.dropped_paths.empty());
  EXPECT_FALSE(input.close_requested);
}

// A burst of keys is cut into frames: runs of plain typing stay together, any other press
// (a chord, Enter, Escape, an arrow) is a frame of its own, so its effect is in place before
// the next key is read. Tokens: a letter is a typed key (press, its character, release); "^s"
// is Ctrl+S, "!o" Alt+O, "Ret" Enter, "Esc" Escape, "+a" a press of A with no character (a
// field that takes no text), "'x" a character with no press (an input method).
FrameInput burst(const std::string& tokens) {
  FrameInput in;
  std::istringstream words(tokens);
  std::string w;
  auto letter = [](char c) { return static_cast<Key>(static_cast<int>(Key::A) + (c - 'a')); };
  while (words >> w) {
    if (w == "Ret" || w == "Esc") {
      Key k = w == "Ret" ? Key::Enter : Key::Escape;
      in.events.push_back(key_event(k));
      in.events.push_back(key_event(k, {}, KeyAction::Release));
    } else if (w[0] == '^' || w[0] == '!') {
      Mods m = w[0] == '^' ? mods("cmd ctrl") : mods("alt");
      in.events.push_back(key_event(letter(w[1]), m));
      in.events.push_back(key_event(letter(w[1]), m, KeyAction::Release));
    } else if (w[0] == '+') {
      in.events.push_back(key_event(letter(w[1])));
    } else if (w[0] == '\'') {
      in.events.push_back(text_event(static_cast<char32_t>(w[1])));
    } else {
      in.events.push_back(key_event(letter(w[0])));
      in.events.push_back(text_event(static_cast<char32_t>(w[0])));
      in.events.push_back(key_event(letter(w[0]), {}, KeyAction::Release));
    }
  }
  return in;
}

// The batches as the number of events each holds.
std::vector<size_t> batch_sizes(FrameInput queue) {
  std::vector<size_t> sizes;
  while (!queue.events.empty()) sizes.push_back(take_frame_input(queue).events.size());
  return sizes;
}

TEST(TakeFrameInputTest, CutsABurstBeforeAndAfterEveryCommandPress) {
  struct Case {
    std::string burst;
    std::vector<size_t> sizes;
  };
  for (const Case& c : {
           Case{"a b c", {9}},                    // typing is one frame
           Case{"a t ^s", {6, 2}},                // the text is in before Ctrl+S saves
           Case{"^s a b", {2, 6}},                // and a chord's effect is in before typing
           Case{"a Ret b", {3, 2, 3}},            // Enter alone
           Case{"^p d u Ret", {2, 6, 2}},         // palette, its query, then Enter
           Case{"Esc Esc", {2, 2}},               // two commands never share a frame
           Case{"!o a", {2, 3}},                  // Alt is a command modifier
           Case{"+a b", {1, 3}},                  // a press without its character
           Case{"'x 'y a 'z", {6}},               // characters without presses ride along
           Case{"Ret 'x a", {2, 4}},              // but never after a command in its frame
           Case{"Esc Ret", {2, 2}},
           Case{"", {}},
       }) {
    SCOPED_TRACE(c.burst);
    EXPECT_EQ(batch_sizes(burst(c.burst)), c.sizes);
  }
}

TEST(TakeFrameInputTest, KeepsOrderAndSendsDropsAndCloseWithTheLastBatch) {
  FrameInput queue = burst("a ^s b");
  queue.dropped_paths.push_back("/tmp/x");
  queue.close_requested = true;
  FrameInput first = take_frame_input(queue);
  ASSERT_EQ(first.events.size(), 3u);
  EXPECT_EQ(first.events[1].text, U'a');
  EXPECT_TRUE(first.dropped_paths.empty());
  EXPECT_FALSE(first.close_requested);
  FrameInput second = take_frame_input(queue);
  ASSERT_EQ(second.events.size(), 2u);
  EXPECT_EQ(second.events[0].key, Key::S);
  EXPECT_TRUE(second.events[0].mods.cmd);
  FrameInput last = take_frame_input(queue);
  ASSERT_EQ(last.events.size(), 3u);
  EXPECT_EQ(last.events[1].text, U'b');
  EXPECT_EQ(last.dropped_paths, std::vector<std::filesystem::path>{"/tmp/x"});
  EXPECT_TRUE(last.close_requested);
  EXPECT_TRUE(queue.events.empty());
  EXPECT_FALSE(queue.close_requested);
  // Nothing waiting but a close request: it goes out at once.
  queue.close_requested = true;
  EXPECT_TRUE(take_frame_input(queue).close_requested);
}

TEST(TakeFrameInputTest, APinchGoesWithTheFirstBatchOnce) {
  FrameInput queue = burst("a ^s b");
  queue.pinch = 1.5f;
  EXPECT_FLOAT_EQ(take_frame_input(queue).pinch, 1.5f);
  EXPECT_FLOAT_EQ(take_frame_input(queue).pinch, 1.0f);
  // A pinch with no keys goes out at once; clearing forgets it.
  FrameInput only;
  only.pinch = 0.8f;
  EXPECT_FLOAT_EQ(take_frame_input(only).pinch, 0.8f);
  only.pinch = 2.0f;
  only.clear();
  EXPECT_FLOAT_EQ(only.pinch, 1.0f);
}

// Clicks keep their place among the keys: a frame reads the pointer before the keys, so a
// click that came after typing waits for the next batch, and one that came first goes with it.
TEST(TakeFrameInputTest, PointerButtonsKeepTheirPlaceAmongTheKeys) {
  auto click_at = [](FrameInput& q) {
    for (auto kind : {PointerEvent::Kind::Press, PointerEvent::Kind::Release}) {
      PointerEvent e = pointer_event(kind, 5, 5, 0.0);
      e.keys_before = q.events.size();
      q.pointer.push_back(e);
    }
  };
  // Click, then "a" and Ctrl+S: the click goes with "a", before it.
  FrameInput queue;
  click_at(queue);
  queue.events = burst("a ^s").events;
  FrameInput first = take_frame_input(queue);
  EXPECT_EQ(first.pointer.size(), 2u);
  EXPECT_EQ(first.events.size(), 3u);
  EXPECT_TRUE(queue.pointer.empty());

  // "a", a click, "b": "a" alone first, then the click with "b".
  queue = burst("a");
  click_at(queue);
  FrameInput b = burst("b");
  queue.events.insert(queue.events.end(), b.events.begin(), b.events.end());
  first = take_frame_input(queue);
  EXPECT_EQ(first.events.size(), 3u);
  EXPECT_TRUE(first.pointer.empty());
  FrameInput second = take_frame_input(queue);
  EXPECT_EQ(second.pointer.size(), 2u);
  ASSERT_EQ(second.events.size(), 3u);
  EXPECT_EQ(second.events[1].text, U'b');

  // Typing, then a click with nothing after it: the click still waits for its own batch.
  queue = burst("a");
  click_at(queue);
  first = take_frame_input(queue);
  EXPECT_TRUE(first.pointer.empty());
  second = take_frame_input(queue);
  EXPECT_EQ(second.pointer.size(), 2u);
  EXPECT_TRUE(second.events.empty());
  EXPECT_TRUE(queue.pointer.empty() && queue.events.empty());
}

// While a field takes the keyboard no key goes out: the batch holds the pointer events that came
// before the first key, and everything else waits in order for the next batch.
TEST(TakeFrameInputTest, KeysWaitWhileAFieldTakesTheKeyboard) {
  FrameInput queue;
  PointerEvent before = pointer_event(PointerEvent::Kind::Press, 1, 1, 0.0);
  queue.pointer.push_back(before);
  queue.events = burst("a Ret").events;
  PointerEvent after = pointer_event(PointerEvent::Kind::Release, 1, 1, 0.0);
  after.keys_before = queue.events.size();
  queue.pointer.push_back(after);
  queue.close_requested = true;

  FrameInput held = take_frame_input(queue, true);
  EXPECT_TRUE(held.events.empty());
  ASSERT_EQ(held.pointer.size(), 1u);
  EXPECT_EQ(held.pointer[0].kind, PointerEvent::Kind::Press);
  EXPECT_FALSE(held.close_requested);
  EXPECT_EQ(queue.events.size(), 5u);
  ASSERT_EQ(queue.pointer.size(), 1u);
  EXPECT_EQ(queue.pointer[0].keys_before, 5u);

  EXPECT_EQ(take_frame_input(queue).events.size(), 3u);
  EXPECT_EQ(take_frame_input(queue).events.size(), 2u);
  FrameInput last = take_frame_input(queue);
  EXPECT_TRUE(last.events.empty());
  EXPECT_EQ(last.pointer.size(), 1u);
  EXPECT_TRUE(last.close_requested);

  // Nothing to hold: the batch is what it would have been.
  FrameInput empty;
  empty.close_requested = true;
  EXPECT_TRUE(take_frame_input(empty, true).close_requested);
}

// One frame shows the moves up to a button change and that change; a release after moves
// waits, so a drag shows where it went before it ends.
TEST(PointerEventsForOneFrameTest, Table) {
  using K = PointerEvent::Kind;
  struct Case {
    std::vector<K> events;
    size_t taken;
  };
  for (const Case& c : {Case{{}, 0}, Case{{K::Move, K::Move}, 2}, Case{{K::Press, K::Release}, 1},
                        Case{{K::Move, K::Press, K::Release}, 2}, Case{{K::Release, K::Press}, 1},
                        Case{{K::Move, K::Release}, 1}, Case{{K::Leave, K::Move, K::Press}, 3}}) {
    std::vector<PointerEvent> events;
    for (K k : c.events) events.push_back(pointer_event(k, 0, 0, 0.0));
    EXPECT_EQ(pointer_events_for_one_frame(events), c.taken) << events.size();
  }
}

}  // namespace
}  // namespace tarn
