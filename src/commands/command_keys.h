// The global shortcuts, as data: each frame the keys of the rows are checked over the frame's
// input and a matched row runs. No ImGui here, and AppState only by name: the rows' own
// functions read and change it.
#pragma once
#include <vector>

#include "commands/command.h"
#include "ui/input/key_routing.h"

namespace tarn {

struct KeyCheck {
  const Command* row = nullptr;
  const Binding* binding = nullptr;
};

// The global keys of `rows` under `map`, in the order they are checked: a chord with more of
// ⇧ and ⌥ first (a press matches every chord whose ⇧ and ⌥ it holds, so the fuller one must
// see it first), then a chord naming ⌃ before one naming only ⌘ (on Linux one key sets both,
// and ⌃G is go to line before ⌘G finds next), then row order.
std::vector<KeyCheck> key_check_order(CommandRows rows, KeyMapKind map);

// Checks every key of `order` over the waiting presses; a matched, enabled row takes every
// press its chord matches and runs once (its later keys are not checked this frame, nor the
// keys of a row that is `not_after` it). A taken
// press is gone for later checks and for the widgets. With the terminal focused, the presses
// that belong to the shell are never taken, nor the repeats of a key whose press went to a
// holder of the keyboard (`held`, the router's record).
void run_command_keys(const std::vector<KeyCheck>& order, AppState& app, KeyMapKind map, bool terminal_focused,
                      FrameInput& input, const HeldKeys& held = HeldKeys{});

}  // namespace tarn
