// The keyboard router: who holds the keyboard in a frame, decided once, and where each event
// goes. Every key and text event goes to exactly one taker, once, in arrival order: the
// shortcuts take what they match first (before routing); route_keyboard then gives every other
// event to the holder: a window that takes the keyboard, an active text field, the terminal or
// an editor. A key belongs to the holder its press went to: its repeats and its release follow
// that press, and once the keyboard has moved on they go to no one (the fields are told at once
// that the key is up), so a key still held when a window closes or opens never types, repeats or
// stays down in whatever takes the keyboard next.
// No ImGui here.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <variant>

#include "ui/input/input.h"

namespace tarn {

// Who holds the keyboard this frame, told apart by kind: a key held while the holder changes
// (another window, another field, the other editor of a split) stops being delivered.
struct NoHolder {  // nothing holds it: the fields get the keys, and none of them is active
  friend bool operator==(const NoHolder&, const NoHolder&) = default;
};
struct WindowHolder {  // a window that takes the keyboard, by the number its owner gives its kind
  uint8_t window = 0;
  friend bool operator==(const WindowHolder&, const WindowHolder&) = default;
};
struct FieldHolder {  // an active text field, by its ImGui id
  uint32_t field = 0;
  friend bool operator==(const FieldHolder&, const FieldHolder&) = default;
};
struct TerminalHolder {
  friend bool operator==(const TerminalHolder&, const TerminalHolder&) = default;
};
struct EditorHolder {  // a code editor, by its EditorId
  uint32_t editor = 0;
  friend bool operator==(const EditorHolder&, const EditorHolder&) = default;
};
using KeyboardHolder = std::variant<NoHolder, WindowHolder, FieldHolder, TerminalHolder, EditorHolder>;

// The taker a holder's events are routed to: windows, fields and no holder are the fields'.
KeyTaker taker_of(const KeyboardHolder& holder);

// What the one decision reads, gathered by the window from its state before the frame routes
// its keys (window/frame_logic.h).
struct KeyboardScene {
  std::optional<uint8_t> window;  // the topmost open window that takes the keyboard
  uint32_t active_field = 0;      // the text field ImGui has active (and drew last frame)
  bool terminal = false;          // the terminal is shown, focused, and its area has the keys
  uint32_t editor = 0;            // the editor that has the keyboard focus; 0 for none
};

// The one decision: the topmost window that takes the keyboard, else the active text field,
// else the terminal, else the focused editor; else no one.
KeyboardHolder keyboard_holder(const KeyboardScene& scene);

// What the router keeps between frames: for each key that is down, whom its press went to
// (none: a shortcut's, or left by a holder that is gone).
struct HeldKeys {
  struct Held {
    bool down = false;
    std::optional<KeyboardHolder> holder;
    bool shortcut = false;  // its press was taken by a shortcut
  };
  std::array<Held, static_cast<size_t>(Key::Count)> keys{};
};

// Whether `event` repeats a key whose press went to a holder (not to a shortcut): the repeat is
// that holder's while it holds the keyboard and no one's after (route_keyboard), so no shortcut
// may take it either. Escape held over the palette must not go on to hide the find bar.
bool repeats_a_holders_press(const InputEvent& event, const HeldKeys& held);

// Routes every event of the frame's input to `holder` (the ones a shortcut took included, to
// learn which presses went there): untaken events get `to` set; events that belong to no one are taken and routed to Nobody. A key the fields
// held when the keyboard left them gets a release routed to the fields, put first in the frame,
// so ImGui lets go of it. Text right after a key-down goes where that key-down went (the window
// system delivers a character right after its key); other text goes to the holder.
void route_keyboard(FrameInput& input, const KeyboardHolder& holder, HeldKeys& held);

}  // namespace tarn
