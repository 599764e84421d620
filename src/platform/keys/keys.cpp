#include "platform/keys/keys.h"

#include <utility>
#include <vector>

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

std::string format_shortcut(KeyMapKind map, std::string_view text) {
  if (map == KeyMapKind::MacOS) return std::string(text);
  // Modifier symbols become words joined by "+"; ⌘ and ⌃ both read "Ctrl" (once).
  static const std::vector<std::pair<std::string_view, std::string_view>> mods = {
      {"\u2318", "Ctrl"}, {"\u2303", "Ctrl"}, {"\u2325", "Alt"}, {"\u21E7", "Shift"}};
  bool ctrl = false, alt = false, shift = false;
  std::string_view rest = text;
  bool progressed = true;
  while (progressed && !rest.empty()) {
    progressed = false;
    for (auto& [sym, word] : mods) {
      if (rest.substr(0, sym.size()) == sym) {
        if (word == "Ctrl") ctrl = true;
        else if (word == "Alt") alt = true;
        else shift = true;
        rest.remove_prefix(sym.size());
        progressed = true;
      }
    }
  }
  if (!ctrl && !alt && !shift) return std::string(text);
  std::string out;
  if (ctrl) out += "Ctrl+";
  if (alt) out += "Alt+";
  if (shift) out += "Shift+";
  out += rest;
  return out;
}

bool reserved_for_terminal(KeyMapKind map, const InputEvent& e) {
  if (map != KeyMapKind::Linux) return false;
  if (!e.is_key_down()) return false;
  bool letter = e.key >= Key::A && e.key <= Key::Z;
  return letter && e.physical.ctrl && !e.physical.shift;
}

std::string_view reveal_label(KeyMapKind map) {
  return map == KeyMapKind::Linux ? "Reveal in File Manager" : "Reveal in Finder";
}

}  // namespace tarn
