/*
 * Matches key events against chords, builds events, and cuts the waiting queue into batches a
 * frame can handle in order. Taking never erases an event: it sets `taken`, and later queries skip
 * it, so whoever asks first wins. take_frame_input finds a cut index in the key events, then
 * splits the pointer events around the same cut using `keys_before`, which therefore has to stay
 * relative to the front of the queue.
 */
#include "ui/input/input.h"

#include <algorithm>
#include <iterator>

#include "core/utf8.h"

namespace tarn {

bool chord_matches(const Chord& chord, const InputEvent& e) {
  if (!e.is_key_down() || e.key != chord.key) return false;
  const Mods& want = chord.mods;
  const Mods& held = e.mods;
  if (want.alt && !held.alt) return false;
  if (want.shift && !held.shift) return false;
  // Where Ctrl sets both logical flags, a chord naming only cmd arrives with ctrl held as well, so
  // the unnamed one of the pair must not block the match.
  if (want.cmd || want.ctrl) {
    if (want.cmd && !held.cmd) return false;
    if (want.ctrl && !held.ctrl) return false;
  } else if (held.cmd || held.ctrl) {
    return false;
  }
  return true;
}

// Goes on after the first match, so a press and its repeats in one frame are used up together and
// count as one command.
bool FrameInput::take_chord(const Chord& chord) {
  bool any = false;
  for (auto& e : events) {
    if (e.waits_for(KeyTaker::Fields) && chord_matches(chord, e)) {
      e.taken = true;
      any = true;
    }
  }
  return any;
}

bool FrameInput::has_key_down(Key key) const {
  for (const auto& e : events)
    if (e.waits_for(KeyTaker::Fields) && e.is_key_down() && e.key == key) return true;
  return false;
}

namespace {

// Takes every key-down of `key` waiting for the fields; tells whether there was one and whether
// a first press (not a repeat) was among them.
struct TakenKeys {
  bool any = false, pressed = false;
};
TakenKeys take_keys_down(std::vector<InputEvent>& events, Key key) {
  TakenKeys taken;
  for (auto& e : events) {
    if (e.waits_for(KeyTaker::Fields) && e.is_key_down() && e.key == key) {
      e.taken = true;
      taken.any = true;
      taken.pressed = taken.pressed || e.action == KeyAction::Press;
    }
  }
  return taken;
}

}  // namespace

bool FrameInput::take_key_down(Key key) { return take_keys_down(events, key).any; }

bool FrameInput::take_key_press(Key key) { return take_keys_down(events, key).pressed; }

// Unlike has_key_down, this also sees events routed to the editor or the terminal.
bool FrameInput::has_untaken_key_down(Key key) const {
  for (const auto& e : events)
    if (!e.taken && e.to != KeyTaker::Nobody && e.is_key_down() && e.key == key) return true;
  return false;
}

void FrameInput::clear() {
  events.clear();
  pointer.clear();
  dropped_paths.clear();
  close_requested = false;
  pinch = 1.0f;
}

void FrameInput::clear_keeping_pointer() {
  // Copied out first because clear() empties `pointer` too.
  std::vector<PointerEvent> waiting;
  for (const PointerEvent& e : pointer)
    if (!e.taken) waiting.push_back(e);
  clear();
  pointer = std::move(waiting);
}

// Move, Move, Press gives 3; Press, Release gives 1; Move, Release also gives 1, and the Release,
// now at the front, goes in the next frame. An empty list gives 0.
size_t pointer_events_for_one_frame(const std::vector<PointerEvent>& events) {
  size_t n = 0;
  bool moved = false;
  for (const PointerEvent& e : events) {
    if (e.kind == PointerEvent::Kind::Move || e.kind == PointerEvent::Kind::Leave) {
      ++n;
      moved = true;
      continue;
    }
    if (e.kind == PointerEvent::Kind::Release && moved) break;
    return n + 1;
  }
  return n;
}

PointerEvent pointer_event(PointerEvent::Kind kind, float x, float y, double time, Mods mods, int button) {
  PointerEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.time = time;
  e.mods = mods;
  e.button = button;
  e.physical.ctrl = mods.cmd || mods.ctrl;
  e.physical.alt = mods.alt;
  e.physical.shift = mods.shift;
  return e;
}

namespace {

// A key press that only types its character (the host delivers the character right after it).
bool is_typing_press(const std::vector<InputEvent>& events, size_t i) {
  const InputEvent& e = events[i];
  // Shift is left out, so a capital letter still counts as typing. The physical Super is checked
  // as well because logical_mods drops it on Linux.
  const bool command_mods = e.mods.cmd || e.mods.ctrl || e.mods.alt || e.physical.ctrl || e.physical.alt ||
                            e.physical.super;
  return !command_mods && i + 1 < events.size() && events[i + 1].kind == InputEvent::Kind::Text;
}

}  // namespace

// `end` is the number of key events this batch takes. With press a, text a, press b, text b,
// Ctrl+S, the fifth event is a command after typing, so `end` is 4 and Ctrl+S opens the next
// batch.
FrameInput take_frame_input(FrameInput& queue, bool keys_wait) {
  size_t end = keys_wait ? 0 : queue.events.size();
  bool any_press = false, command_batch = false;
  for (size_t i = 0; i < end; ++i) {
    if (queue.events[i].kind == InputEvent::Kind::Text && command_batch) {
      end = i;
      break;
    }
    // Releases never end a batch; they go along with whatever surrounds them.
    if (!queue.events[i].is_key_down()) continue;
    const bool typing = is_typing_press(queue.events, i);
    if (any_press && (command_batch || !typing)) {
      end = i;
      break;
    }
    any_press = true;
    command_batch = !typing;
  }
  // A frame handles the pointer before the keys: a button event that came after keys starts
  // the next batch, so a click made after typing never lands before that typing.
  for (const PointerEvent& p : queue.pointer) {
    // Only the first untaken button event matters: any later one has at least as many keys before
    // it.
    if (p.taken || p.kind == PointerEvent::Kind::Move || p.kind == PointerEvent::Kind::Leave) continue;
    if (p.keys_before > 0) end = std::min(end, p.keys_before);
    break;
  }
  FrameInput batch;
  // A pointer event that came after a key left for later waits with it.
  auto waits = [&](const PointerEvent& p) { return p.keys_before > 0 && p.keys_before >= end; };
  if (end == queue.events.size() && std::none_of(queue.pointer.begin(), queue.pointer.end(), waits)) {
    batch = std::move(queue);
    // Moving copies plain members such as `pinch` and `close_requested`, so without this reset the
    // next batch would report them again.
    queue = FrameInput{};
    return batch;
  }
  // A pinch goes with the first batch: it is pointer input, read before the keys.
  batch.pinch = queue.pinch;
  queue.pinch = 1.0f;
  batch.events.assign(std::make_move_iterator(queue.events.begin()),
                      std::make_move_iterator(queue.events.begin() + static_cast<std::ptrdiff_t>(end)));
  queue.events.erase(queue.events.begin(), queue.events.begin() + static_cast<std::ptrdiff_t>(end));
  std::vector<PointerEvent> later;
  for (PointerEvent& p : queue.pointer) {
    if (waits(p)) {
      // Recounted against the shortened queue: with 2 keys before a click and `end` 2, it becomes
      // 0 and the click goes next. It cannot wrap, since waits() requires at least `end`.
      p.keys_before -= end;
      later.push_back(p);
    } else {
      batch.pointer.push_back(p);
    }
  }
  queue.pointer = std::move(later);
  if (queue.events.empty() && queue.pointer.empty()) {
    batch.dropped_paths = std::move(queue.dropped_paths);
    batch.close_requested = queue.close_requested;
    queue = FrameInput{};
  }
  return batch;
}

InputEvent key_event(Key key, Mods mods, KeyAction action) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = key;
  e.mods = mods;
  e.action = action;
  e.physical.ctrl = mods.cmd || mods.ctrl;
  e.physical.alt = mods.alt;
  e.physical.shift = mods.shift;
  return e;
}

InputEvent text_event(char32_t cp) {
  InputEvent e;
  e.kind = InputEvent::Kind::Text;
  e.text = cp;
  return e;
}

void append_text_events(FrameInput& input, const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 0;
    char32_t cp = decode_utf8(text, i, &len);
    input.events.push_back(text_event(cp));
    // A decoded length of 0 still moves on one byte, so the loop ends.
    i += len ? len : 1;
  }
}

}  // namespace tarn
