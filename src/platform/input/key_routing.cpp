#include "platform/input/key_routing.h"

#include <vector>

namespace tarn {
namespace {

// The presses no holder owns: taken by a shortcut, or left behind by a holder that is gone.
const KeyboardHolder NO_ONE{KeyTaker::Nobody, 0};

void drop(InputEvent& e) {
  e.taken = true;
  e.to = KeyTaker::Nobody;
}

// Modifiers and keys we have no name for share Key::None: they cannot be told apart, so no
// press of theirs is remembered; they go to the holder.
bool tracked(Key key) { return key != Key::None && key < Key::Count; }

}  // namespace

void route_keyboard(FrameInput& input, const KeyboardHolder& holder, HeldKeys& held) {
  // Keys held for an owner that no longer holds the keyboard: theirs no more.
  std::vector<InputEvent> releases;
  for (size_t k = 0; k < held.keys.size(); ++k) {
    HeldKeys::Held& h = held.keys[k];
    if (!h.down || h.holder == holder || h.holder == NO_ONE) continue;
    if (h.holder.taker == KeyTaker::Fields) {
      InputEvent release = key_event(static_cast<Key>(k), {}, KeyAction::Release);
      release.to = KeyTaker::Fields;
      releases.push_back(release);
    }
    h.holder = NO_ONE;
  }

  KeyTaker last_down = holder.taker;  // where the latest key-down went, for its character
  bool after_down = false;
  for (InputEvent& e : input.events) {
    if (e.kind == InputEvent::Kind::Text) {
      if (!e.taken) {
        const KeyTaker to = after_down ? last_down : holder.taker;
        if (to == KeyTaker::Nobody) drop(e);
        else e.to = to;
      }
      after_down = false;
      continue;
    }
    after_down = false;
    HeldKeys::Held* h = tracked(e.key) ? &held.keys[static_cast<size_t>(e.key)] : nullptr;
    switch (e.action) {
      case KeyAction::Press:
      case KeyAction::Repeat: {
        after_down = true;
        if (e.taken) {  // a shortcut's: its repeats and release are not anyone's
          if (h && e.action == KeyAction::Press) *h = {true, NO_ONE};
          last_down = KeyTaker::Nobody;
          break;
        }
        // A repeat belongs to the holder of its press; a press starts a new owner.
        if (h && e.action == KeyAction::Repeat && h->down && h->holder != holder) {
          drop(e);
          last_down = KeyTaker::Nobody;
          break;
        }
        if (h) *h = {true, holder};
        e.to = holder.taker;
        last_down = holder.taker;
        break;
      }
      case KeyAction::Release: {
        if (!h || !h->down) {
          // Its press came before the window had the keyboard: nothing holds it, and a
          // release changes nothing in the fields.
          if (!e.taken) e.to = KeyTaker::Fields;
          break;
        }
        const KeyboardHolder owner = h->holder;
        h->down = false;
        h->holder = NO_ONE;
        if (e.taken) break;
        if (owner == NO_ONE) drop(e);
        else e.to = owner.taker;
        break;
      }
    }
  }
  if (!releases.empty()) input.events.insert(input.events.begin(), releases.begin(), releases.end());
}

}  // namespace tarn
