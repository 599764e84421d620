// Our own keyboard queue. ImGui 1.86 keeps key state, not events, and cannot remove a press, so
// the host appends ordered events here (nothing is lost when a frame is slow) and hands them
// out a frame's batch at a time (take_frame_input). Each frame the shortcuts take what they
// match; the router (key_routing.h) gives every other event to the one taker that holds the
// keyboard: the fields and windows ImGui draws, the code editor, or the terminal.
// No ImGui here.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tarn {

enum class Key : uint16_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Tab, Enter, Escape, Backspace, Delete, Insert, Space,
  ArrowLeft, ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown,
  Comma, Period, Slash, Backslash, Backtick, OpenBracket, CloseBracket,
  Minus, Equals, Semicolon, Apostrophe,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// The logical modifiers commands are written with: ⌘ ⌃ ⌥ ⇧. The platform maps the physical
// keys onto them (on Linux Ctrl sets both ⌘ and ⌃).
struct Mods {
  bool cmd = false;
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  friend bool operator==(const Mods&, const Mods&) = default;
};

// The physical modifier keys as the window system reports them.
struct PhysicalMods {
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool super = false;
  friend bool operator==(const PhysicalMods&, const PhysicalMods&) = default;
};

enum class KeyAction : uint8_t { Press, Repeat, Release };

// Who an event was given to. Unrouted until the router has run (tests that drive one view
// directly leave their events unrouted, and every taker reads those); Nobody for events that
// belong to no one any more (the repeats of a key whose press went to a window since closed).
enum class KeyTaker : uint8_t { Unrouted, Fields, Editor, Terminal, Nobody };

struct InputEvent {
  enum class Kind : uint8_t { Key, Text } kind = Kind::Key;
  Key key = Key::None;
  KeyAction action = KeyAction::Press;
  Mods mods;              // logical
  PhysicalMods physical;  // as pressed
  char32_t text = 0;      // for Kind::Text
  bool taken = false;     // removed from the frame's input
  KeyTaker to = KeyTaker::Unrouted;

  bool is_key_down() const { return kind == Kind::Key && action != KeyAction::Release; }
  // Waiting for `taker`: not taken, and routed to it (or not routed at all).
  bool waits_for(KeyTaker taker) const { return !taken && (to == KeyTaker::Unrouted || to == taker); }
};

// A pointer event as the window system reported it: where (window points), when (seconds on
// the host's clock, stamped as the event arrived) and the modifiers held at that moment.
struct PointerEvent {
  enum class Kind : uint8_t { Move, Press, Release, Leave } kind = Kind::Move;
  int button = 0;  // 0 primary, 1 secondary, 2 middle
  float x = 0.0f, y = 0.0f;
  double time = 0.0;
  Mods mods;              // logical
  PhysicalMods physical;  // as pressed
  size_t keys_before = 0;  // key and text events queued before it (kept by take_frame_input)
  bool taken = false;      // shown to the interface in some frame
};

// How many of `events` (from the front) one frame may show: the moves up to the first button
// change and that change. The interface keeps button state, not events, so a press and its
// release never share a frame (the click would vanish), and a release after moves waits a
// frame so a drag first shows where it went.
size_t pointer_events_for_one_frame(const std::vector<PointerEvent>& events);

// A key with the logical modifiers a shortcut names.
struct Chord {
  Key key = Key::None;
  Mods mods;
};

// Matching rule for shortcuts: every ⌥/⇧ the chord names must be held (others may be); a chord
// naming ⌘ or ⌃ needs each one it names and ignores the other; a chord naming neither matches
// only when neither is held. So ⌘S also matches ⌘⇧S; Tab also matches ⇧Tab.
bool chord_matches(const Chord& chord, const InputEvent& event);

// One frame's input: the ordered events plus what the window reported.
struct FrameInput {
  std::vector<InputEvent> events;
  std::vector<PointerEvent> pointer;  // in arrival order; what a frame did not show waits
  std::vector<std::filesystem::path> dropped_paths;
  bool close_requested = false;
  // The scale of the pinch steps since the last frame, multiplied together; 1 for none.
  float pinch = 1.0f;

  // For the fields and windows (and the shortcuts, which run before anything is routed):
  // removes every waiting key-down (press or repeat) matching the chord; true when any did.
  bool take_chord(const Chord& chord);
  // True when a key-down of `key` (any modifiers) waits for the fields; nothing is removed.
  bool has_key_down(Key key) const;
  // Removes every key-down of `key` (any modifiers) waiting for the fields; true when any did.
  bool take_key_down(Key key);
  // The same, true only when a first press (not a repeat) was among them: a key that decides
  // on its press, whose repeats must still reach nothing else.
  bool take_key_press(Key key);
  // True when a key-down of `key` is left untaken by whoever it went to (the editor leaves
  // Escape alone, so the settings window can still close on it).
  bool has_untaken_key_down(Key key) const;
  void clear();
  // Drops what was handled; keeps pointer events no frame has shown yet, for the next one.
  void clear_keeping_pointer();
};

// The part of the waiting queue the next frame takes; the rest stays in `queue` for the frames
// right after. A frame runs its shortcuts over its whole queue before the widgets type, so a
// burst that arrived while a frame was slow (text, then Ctrl+S) would save before the text went
// in. Plain typing (a press without Ctrl, Alt or Super that brings its character) is taken in
// runs; any other press is a frame of its own, with no character after it (an ImGui field reads
// a frame's characters before its keys), so what it does (save, open the palette, move the
// keyboard, delete) has happened before the next key is read. Dropped paths and a close request
// go with the batch that empties the queue. Pointer events keep their place among the keys: a
// button event that came after keys waits for the next batch (a frame reads the pointer first).
// With `keys_wait` the batch takes no key or text event at all (a field is taking the keyboard
// this frame and would drop them); they stay, in order, for the next one.
FrameInput take_frame_input(FrameInput& queue, bool keys_wait = false);

// Convenience for the host and for tests.
InputEvent key_event(Key key, Mods mods = {}, KeyAction action = KeyAction::Press);
InputEvent text_event(char32_t cp);
// Appends one text event per scalar of UTF-8 `text`.
void append_text_events(FrameInput& input, const std::string& text);
PointerEvent pointer_event(PointerEvent::Kind kind, float x, float y, double time, Mods mods = {}, int button = 0);

}  // namespace tarn
