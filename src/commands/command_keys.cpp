/*
 * Turns the global key bindings of the command rows into a sorted list, then walks that list over
 * the frame's key presses and runs the rows that match. key_check_order has to build the list
 * first, since run_command_keys does no sorting and checks it as it comes. A matched press is
 * marked as taken in the frame's input, and this mark is how an earlier check hides a press from a
 * later one.
 */
#include "commands/command_keys.h"

#include <algorithm>

#include "ui/input/key_map.h"

namespace tarn {
namespace {

int shift_alt_count(const Mods& m) { return (m.shift ? 1 : 0) + (m.alt ? 1 : 0); }

// Takes every waiting key-down that the chord matches; true when any did.
bool take(const Chord& chord, KeyMapKind map, bool terminal_focused, const HeldKeys& held, FrameInput& input) {
  bool any = false;
  for (auto& e : input.events) {
    if (e.taken || !chord_matches(chord, e) || repeats_a_holders_press(e, held)) continue;
    if (terminal_focused && reserved_for_terminal(map, e)) continue;
    e.taken = true;
    any = true;
  }
  return any;
}

}  // namespace

std::vector<KeyCheck> key_check_order(CommandRows rows, KeyMapKind map) {
  std::vector<KeyCheck> order;
  for (const Command& row : rows) {
    if (row.scope != KeyScope::Global || !row.run) continue;
    for (const Binding& b : row.keys(map)) order.push_back(KeyCheck{&row, &b});
  }
  std::stable_sort(order.begin(), order.end(), [](const KeyCheck& x, const KeyCheck& y) {
    const Mods& a = x.binding->chord.mods;
    const Mods& b = y.binding->chord.mods;
    // ⌘⇧F counts 1 and ⌘F counts 0, so ⌘⇧F is checked first; the other way round ⌘F would take its
    // press.
    if (shift_alt_count(a) != shift_alt_count(b)) return shift_alt_count(a) > shift_alt_count(b);
    return a.ctrl && !b.ctrl;
  });
  return order;
}

void run_command_keys(const std::vector<KeyCheck>& order, AppState& app, KeyMapKind map, bool terminal_focused,
                      FrameInput& input, const HeldKeys& held) {
  std::vector<const Command*> ran;
  for (const KeyCheck& check : order) {
    if (std::find(ran.begin(), ran.end(), check.row) != ran.end()) continue;
    if (!check.row->not_after.empty() &&
        std::any_of(ran.begin(), ran.end(), [&](const Command* r) { return r->id == check.row->not_after; }))
      continue;
    // Asked at its turn: a row that ran before may have enabled it (⌘F shows the find bar,
    // then Escape hides it).
    if (!check.row->is_enabled(app)) continue;
    // Last of the tests because it marks presses: a row skipped above must leave them for later
    // rows.
    if (!take(check.binding->chord, map, terminal_focused, held, input)) continue;
    ran.push_back(check.row);
    check.row->run(app);
  }
}

}  // namespace tarn
