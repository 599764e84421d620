// The keyboard router. Every key and text event goes to exactly one taker, once, in arrival
// order: the shortcuts take what they match first (before routing); route_keyboard then gives
// every other event to whoever holds the keyboard this frame: the fields and windows ImGui
// draws, the code editor, or the terminal. A key belongs to the holder its press went to: its
// repeats and its release follow that press, and once the keyboard has moved on they go to no
// one (the fields are told at once that the key is up), so a key still held when a window
// closes never types, repeats or stays down in whatever takes the keyboard next.
// No ImGui here.
#pragma once
#include <array>
#include <cstdint>

#include "platform/input/input.h"

namespace tarn {

// Who holds the keyboard this frame. `owner` tells holders of one kind apart (which window,
// field or editor): a key held while the owner changes stops being delivered.
struct KeyboardHolder {
  KeyTaker taker = KeyTaker::Fields;
  uint64_t owner = 0;
  friend bool operator==(const KeyboardHolder&, const KeyboardHolder&) = default;
};

// What the router keeps between frames: for each key that is down, whom its press went to.
struct HeldKeys {
  struct Held {
    bool down = false;
    KeyboardHolder holder{KeyTaker::Nobody, 0};
  };
  std::array<Held, static_cast<size_t>(Key::Count)> keys{};
};

// Routes every event of the frame's input (the ones a shortcut took included, to learn which
// presses went there): untaken events get `to` set; events that belong to no one are taken and
// routed to Nobody. A key the fields held when the keyboard left them gets a release routed to
// the fields, put first in the frame, so ImGui lets go of it.
// Text right after a key-down goes where that key-down went (the window system delivers a
// character right after its key); other text goes to the holder.
void route_keyboard(FrameInput& input, const KeyboardHolder& holder, HeldKeys& held);

}  // namespace tarn
