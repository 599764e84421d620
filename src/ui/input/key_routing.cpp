#include "ui/input/key_routing.h"

#include <vector>

namespace tarn {
namespace {

void drop(InputEvent& e) {
  e.taken = true;
  e.to = KeyTaker::Nobody;
}

// Modifiers and keys we have no name for share Key::None: they cannot be told apart, so no
// press of theirs is remembered; they go to the holder.
bool tracked(Key key) { return key != Key::None && key < Key::Count; }

}  // namespace

bool repeats_a_holders_press(const InputEvent& e, const HeldKeys& held) {
  if (e.kind != InputEvent::Kind::Key || e.action != KeyAction::Repeat || !tracked(e.key)) return false;
  const HeldKeys::Held& h = held.keys[static_cast<size_t>(e.key)];
  return h.down && !h.shortcut;
}

KeyTaker taker_of(const KeyboardHolder& holder) {
  if (std::holds_alternative<TerminalHolder>(holder)) return KeyTaker::Terminal;
  if (std::holds_alternative<EditorHolder>(holder)) return KeyTaker::Editor;
  return KeyTaker::Fields;
}

KeyboardHolder keyboard_holder(const KeyboardScene& scene) {
  if (scene.window) return WindowHolder{*scene.window};
  if (scene.active_field) return FieldHolder{scene.active_field};
  if (scene.terminal) return TerminalHolder{};
  if (scene.editor) return EditorHolder{scene.editor};
  return NoHolder{};
}

void route_keyboard(FrameInput& input, const KeyboardHolder& holder, HeldKeys& held) {
  const KeyTaker taker = taker_of(holder);
  // Keys held for a holder that no longer holds the keyboard: theirs no more.
  std::vector<InputEvent> releases;
  for (size_t k = 0; k < held.keys.size(); ++k) {
    HeldKeys::Held& h = held.keys[k];
    if (!h.down || !h.holder || *h.holder == holder) continue;
    if (taker_of(*h.holder) == KeyTaker::Fields) {
      InputEvent release = key_event(static_cast<Key>(k), {}, KeyAction::Release);
      release.to = KeyTaker::Fields;
      releases.push_back(release);
    }
    h.holder.reset();
  }

  KeyTaker last_down = taker;  // where the latest key-down went, for its character
  bool after_down = false;
  for (InputEvent& e : input.events) {
    if (e.kind == InputEvent::Kind::Text) {
      if (!e.taken) {
        const KeyTaker to = after_down ? last_down : taker;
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
          if (h && e.action == KeyAction::Press) *h = {true, std::nullopt, true};
          last_down = KeyTaker::Nobody;
          break;
        }
        // A repeat belongs to the holder of its press; a press starts a new owner.
        if (h && e.action == KeyAction::Repeat && h->down && h->holder != holder) {
          drop(e);
          last_down = KeyTaker::Nobody;
          break;
        }
        if (h) *h = {true, holder, false};
        e.to = taker;
        last_down = taker;
        break;
      }
      case KeyAction::Release: {
        if (!h || !h->down) {
          // Its press came before the window had the keyboard: nothing holds it, and a
          // release changes nothing in the fields.
          if (!e.taken) e.to = KeyTaker::Fields;
          break;
        }
        const std::optional<KeyboardHolder> owner = h->holder;
        h->down = false;
        h->holder.reset();
        if (e.taken) break;
        if (!owner) drop(e);
        else e.to = taker_of(*owner);
        break;
      }
    }
  }
  if (!releases.empty()) input.events.insert(input.events.begin(), releases.begin(), releases.end());
}

}  // namespace tarn
