// The keys of the editor's line commands. The command rows list them and the editor keys match
// them, so each is written once here. Taken only while the active editor has the keyboard.
#pragma once
#include "ui/input/input.h"

namespace tarn {

inline constexpr Chord TOGGLE_COMMENT_CHORD{Key::Slash, {.cmd = true}};
inline constexpr Chord DUPLICATE_LINE_CHORD{Key::D, {.cmd = true, .shift = true}};
inline constexpr Chord MOVE_LINE_UP_CHORD{Key::ArrowUp, {.alt = true}};
inline constexpr Chord MOVE_LINE_DOWN_CHORD{Key::ArrowDown, {.alt = true}};
inline constexpr Chord INDENT_CHORD{Key::Tab, {}};
inline constexpr Chord OUTDENT_CHORD{Key::Tab, {.shift = true}};

}  // namespace tarn
