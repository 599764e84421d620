/*
 * Translates physical modifiers into logical ones, and picks out the presses a focused terminal
 * keeps on Linux.
 */
#include "ui/input/key_map.h"

namespace tarn {

Mods logical_mods(KeyMapKind map, const PhysicalMods& p) {
  Mods m;
  m.shift = p.shift;
  m.alt = p.alt;
  if (map == KeyMapKind::Linux) {
    m.cmd = p.ctrl;
    m.ctrl = p.ctrl;
  } else {
    m.cmd = p.super;
    m.ctrl = p.ctrl;
  }
  return m;
}

bool reserved_for_terminal(KeyMapKind map, const InputEvent& e) {
  if (map != KeyMapKind::Linux) return false;
  if (!e.is_key_down()) return false;
  // Relies on A to Z being contiguous in Key.
  bool letter = e.key >= Key::A && e.key <= Key::Z;
  return letter && e.physical.ctrl && !e.physical.shift;
}

}  // namespace tarn
