// The keyboard router: each event of a frame goes to the one holder of the keyboard, and a key
// belongs to whoever its press went to, across frames and across a change of holder.
#include "ui/input/key_routing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tarn {
namespace {

// Windows by the numbers their owner gives their kinds (the router only tells them apart).
const KeyboardHolder QUICK_OPEN = WindowHolder{0};
const KeyboardHolder PALETTE = WindowHolder{1};
const KeyboardHolder GO_TO_LINE = WindowHolder{2};
const KeyboardHolder PROMPT = WindowHolder{9};
// The precedence test spells this number out as `.editor = 10` and compares the result with
// EDITOR, so the two must change together.
const KeyboardHolder EDITOR = EditorHolder{10};
const KeyboardHolder OTHER_EDITOR = EditorHolder{11};
const KeyboardHolder TERMINAL = TerminalHolder{};

// Shift becomes Key::None, a press that names no key. Any name not listed is read by its first
// letter alone, which must be lower case and relies on the letter keys being consecutive: "p"
// gives Key::A + 15.
Key key_named(const std::string& name) {
  if (name == "Ret") return Key::Enter;
  if (name == "Esc") return Key::Escape;
  if (name == "Bs") return Key::Backspace;
  if (name == "Shift") return Key::None;
  return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
}

// Tokens: "+Ret" a press, "*Ret" a repeat, "-Ret" a release, "'x" a character, "!+p" a press a
// shortcut took (Ctrl held).
FrameInput frame_of(const std::string& tokens) {
  FrameInput in;
  std::istringstream words(tokens);
  std::string w;
  while (words >> w) {
    // The "!" is stripped first so that the rest reads as an ordinary token: "!+p" becomes "+p"
    // with shortcut set.
    const bool shortcut = w[0] == '!';
    if (shortcut) w.erase(0, 1);
    if (w[0] == '\'') {
      in.events.push_back(text_event(static_cast<char32_t>(w[1])));
      continue;
    }
    const KeyAction action = w[0] == '+' ? KeyAction::Press : w[0] == '*' ? KeyAction::Repeat : KeyAction::Release;
    // A shortcut press has cmd and ctrl both set, which is what Ctrl means under the Linux key
    // map.
    InputEvent e = key_event(key_named(w.substr(1)), shortcut ? Mods{true, true, false, false} : Mods{}, action);
    // Marked taken before routing, as if a shortcut had already claimed it; the router is then
    // expected to leave its taker Unrouted.
    e.taken = shortcut;
    in.events.push_back(e);
  }
  return in;
}

// Where each event went: F fields, E editor, T terminal, - no one (taken), S taken by a
// shortcut; a release the router added for the fields shows as "F<key>".
std::string routes(const FrameInput& in) {
  std::string out;
  for (const InputEvent& e : in.events) {
    if (!out.empty()) out += ' ';
    // This has to come before the switch: an event taken ahead of routing stays Unrouted and shows
    // as S, while one the router dropped is Nobody and shows as "-".
    if (e.to == KeyTaker::Unrouted && e.taken) {
      out += 'S';
      continue;
    }
    switch (e.to) {
      case KeyTaker::Fields: out += 'F'; break;
      case KeyTaker::Editor: out += 'E'; break;
      case KeyTaker::Terminal: out += 'T'; break;
      case KeyTaker::Nobody: out += '-'; break;
      // No expected string contains "?", so an event the router missed fails its case.
      case KeyTaker::Unrouted: out += '?'; break;
    }
    // An event for Nobody must also be marked taken, or code that checks only that flag would
    // still act on it; the suffix makes the comparison fail.
    if (e.to == KeyTaker::Nobody && !e.taken) out += "(untaken)";
  }
  return out;
}

// One frame: who holds the keyboard, what arrives, and where it should go. The routes can have one
// token more than the events, as when "*Esc *Esc" gives "F - -", because the router may put a
// release in front.
struct Step {
  KeyboardHolder holder;
  std::string events;
  std::string routes;
};

// The steps are consecutive frames and their order matters: a key pressed in one is still held in
// the next until its release.
struct Case {
  const char* name;
  std::vector<Step> steps;
};

TEST(RouteKeyboardTest, EveryEventGoesToOneTakerAndAKeyStaysWithItsPress) {
  const Case cases[] = {
      {"typing goes to the holder in order",
       {{EDITOR, "+a 'a -a +b 'b -b", "E E E E E E"},
        {QUICK_OPEN, "+n 'n -n +Ret -Ret", "F F F F F"},
        {TERMINAL, "'l 's +Ret", "T T T"}}},
      {"a release follows its press, whoever holds the keyboard by then",
       {{EDITOR, "+a 'a", "E E"}, {EDITOR, "-a", "E"}}},
      {"Escape held while quick open closes: the editor never sees its repeats or release, and "
       "the fields are told it is up",
       {{QUICK_OPEN, "+Esc", "F"},
        {EDITOR, "*Esc *Esc", "F - -"},  // the first is the release the router adds
        {EDITOR, "-Esc +x 'x -x", "- E E E"}}},
      {"Enter held after picking a row opens a file: no line breaks in it",
       {{QUICK_OPEN, "+Ret", "F"}, {EDITOR, "*Ret *Ret -Ret", "F - - -"}}},
      {"a key held in the editor does not repeat into a window opened over it",
       {{EDITOR, "+Bs", "E"}, {QUICK_OPEN, "*Bs -Bs 'n", "- - F"}}},
      {"a window replaced by another: the fields let go of the key first",
       {{PALETTE, "+Ret", "F"}, {QUICK_OPEN, "*Ret -Ret 'x", "F - - F"}}},
      {"the character of a dropped repeat is dropped with it",
       {{QUICK_OPEN, "+a 'a", "F F"}, {PALETTE, "*a 'a +b 'b", "F - - F F"}}},
      {"a shortcut's press: its repeats, character and release belong to no one",
       {{EDITOR, "!+p", "S"}, {QUICK_OPEN, "*p -p 'n", "- - F"}}},
      {"a repeat the shortcut took itself stays its own",
       {{EDITOR, "!+p !*p -p", "S S -"}}},
      {"the editor of another document is another holder",
       {{EDITOR, "+a", "E"}, {OTHER_EDITOR, "*a -a +b", "- - E"}}},
      {"a release whose press came before the window had the keyboard goes to the fields",
       {{EDITOR, "-Ret", "F"}}},
      {"holders of different kinds are different holders, whatever their numbers",
       {{EditorHolder{7}, "+a", "E"}, {FieldHolder{7}, "*a -a +b", "- - F"}}},
      {"the Enter that picked a palette row: the window it opened sees none of it",
       {{PALETTE, "+Ret", "F"}, {GO_TO_LINE, "*Ret *Ret -Ret '3", "F - - - F"}}},
      {"Ctrl+P left to the focused shell goes to it, with its release",
       {{TERMINAL, "+p", "T"}, {TERMINAL, "-p", "T"}}},
      {"modifiers are not told apart, so they simply go to the holder",
       {{EDITOR, "+Shift", "E"}, {QUICK_OPEN, "-Shift", "F"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One record of held keys serves all steps of a case. Made afresh for each step, it would
    // forget who got the press, and a later repeat or release could not be matched to it. A new
    // one per case keeps the cases apart.
    HeldKeys held;
    for (const Step& step : c.steps) {
      FrameInput in = frame_of(step.events);
      // Routing works on the frame in place, setting takers and possibly inserting a release, so
      // the routes are read from the same object afterwards.
      route_keyboard(in, step.holder, held);
      EXPECT_EQ(routes(in), step.routes) << step.events;
    }
  }
}

// A window wins over an active field, a field over the terminal, and the terminal over the editor;
// an empty scene gives NoHolder. The later scenes fill in several members at once, so a wrong
// order shows up as the wrong holder.
TEST(KeyboardHolderTest, OneDecisionInOrderOfPrecedence) {
  struct Case {
    const char* name;
    KeyboardScene scene;
    KeyboardHolder holder;
  };
  const Case cases[] = {
      {"nothing", {}, NoHolder{}},
      {"the focused editor", {.editor = 10}, EDITOR},
      {"the terminal over the editor", {.terminal = true, .editor = 10}, TERMINAL},
      {"an active field over the terminal", {.active_field = 5, .terminal = true, .editor = 10}, FieldHolder{5}},
      {"a window over everything", {.window = 4, .active_field = 5, .terminal = true}, WindowHolder{4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(keyboard_holder(c.scene), c.holder);
  }
  // With no holder, events still go to the fields, just as they do for a window or a field; the
  // terminal and the editors have takers of their own.
  EXPECT_EQ(taker_of(NoHolder{}), KeyTaker::Fields);
  EXPECT_EQ(taker_of(PROMPT), KeyTaker::Fields);
  EXPECT_EQ(taker_of(FieldHolder{5}), KeyTaker::Fields);
  EXPECT_EQ(taker_of(TERMINAL), KeyTaker::Terminal);
  EXPECT_EQ(taker_of(EDITOR), KeyTaker::Editor);
}

// Escape goes down in quick open, then the editor takes over before any release arrives. The
// fields would go on thinking the key is down, so the router puts a release ahead of the "x", and
// a frame of one event comes out with two.
TEST(RouteKeyboardTest, TheReleaseForTheFieldsNamesTheKeyAndComesFirst) {
  HeldKeys held;
  FrameInput first = frame_of("+Esc");
  route_keyboard(first, QUICK_OPEN, held);
  FrameInput next = frame_of("'x");
  route_keyboard(next, EDITOR, held);
  ASSERT_EQ(next.events.size(), 2u);
  EXPECT_EQ(next.events[0].key, Key::Escape);
  EXPECT_EQ(next.events[0].action, KeyAction::Release);
  EXPECT_EQ(next.events[0].to, KeyTaker::Fields);
  // The added release is left untaken so the fields can read it, unlike dropped repeats, which are
  // marked taken.
  EXPECT_FALSE(next.events[0].taken);
  EXPECT_EQ(next.events[1].to, KeyTaker::Editor);
  // Told once: the next frame adds nothing.
  FrameInput later = frame_of("'y");
  route_keyboard(later, EDITOR, held);
  EXPECT_EQ(later.events.size(), 1u);
}

// has_key_down and take_key_down pass over presses routed to the editor but do see unrouted ones.
// has_untaken_key_down also finds a press routed to the editor, as long as nobody has taken it.
TEST(RouteKeyboardTest, TakersReadOnlyWhatWasRoutedToThem) {
  HeldKeys held;
  FrameInput in = frame_of("+Esc +Ret");
  route_keyboard(in, EDITOR, held);
  EXPECT_FALSE(in.has_key_down(Key::Escape));  // the fields' view of the frame
  EXPECT_FALSE(in.take_key_down(Key::Enter));
  EXPECT_TRUE(in.has_untaken_key_down(Key::Escape));  // left alone by the editor
  FrameInput unrouted = frame_of("+Esc");
  EXPECT_TRUE(unrouted.has_key_down(Key::Escape));  // a view driven on its own reads everything
  EXPECT_TRUE(unrouted.events[0].waits_for(KeyTaker::Editor));
  FrameInput fields = frame_of("+Ret");
  route_keyboard(fields, QUICK_OPEN, held);
  // held still records Enter as pressed in the editor, with no release since. A fresh press goes
  // to the current holder all the same, so the fields get this one.
  EXPECT_TRUE(fields.take_key_down(Key::Enter));
  EXPECT_FALSE(fields.has_untaken_key_down(Key::Enter));
}

}  // namespace
}  // namespace tarn
