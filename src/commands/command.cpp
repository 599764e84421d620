// Chord texts, made from the rows' bindings. No ImGui here.
#include "commands/command.h"

namespace tarn {
namespace {

// Letters, digits and function keys are computed from their distance to the first of their run, so
// Key must keep A to Z, Num0 to Num9 and F1 to F12 contiguous; the rest are spelled out one by
// one.
std::string key_name(Key key) {
  if (key >= Key::A && key <= Key::Z) return std::string(1, static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(Key::A))));
  if (key >= Key::Num0 && key <= Key::Num9)
    return std::string(1, static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(Key::Num0))));
  // Counted from 1: Key::F5 is 4 past Key::F1 and gives "F5".
  if (key >= Key::F1 && key <= Key::F12)
    return "F" + std::to_string(1 + static_cast<int>(key) - static_cast<int>(Key::F1));
  switch (key) {
    case Key::Tab: return "Tab";
    case Key::Enter: return "Enter";
    case Key::Escape: return "Esc";
    case Key::Backspace: return "Backspace";
    case Key::Delete: return "Delete";
    case Key::Insert: return "Insert";
    case Key::Space: return "Space";
    case Key::ArrowLeft: return "\u2190";
    case Key::ArrowRight: return "\u2192";
    case Key::ArrowUp: return "\u2191";
    case Key::ArrowDown: return "\u2193";
    case Key::Home: return "Home";
    case Key::End: return "End";
    case Key::PageUp: return "PageUp";
    case Key::PageDown: return "PageDown";
    case Key::Comma: return ",";
    case Key::Period: return ".";
    case Key::Slash: return "/";
    case Key::Backslash: return "\\";
    case Key::Backtick: return "`";
    case Key::OpenBracket: return "[";
    case Key::CloseBracket: return "]";
    case Key::Minus: return "-";
    case Key::Equals: return "=";
    case Key::Semicolon: return ";";
    case Key::Apostrophe: return "'";
    default: return "?";
  }
}

// A row with keys_of shows that row's keys even if it has some itself. The reference is followed
// one step only, and an unknown id gives null just as an empty key list does. The result points
// into the row's own vector, so it must not outlive the rows.
const Binding* first_binding(CommandRows rows, const Command& row, KeyMapKind map) {
  const Command* source = &row;
  if (!row.keys_of.empty()) source = find_command(rows, row.keys_of);
  if (!source || source->keys(map).empty()) return nullptr;
  return &source->keys(map).front();
}

}  // namespace

// Exact match in row order; with a duplicate id the earlier row wins.
const Command* find_command(CommandRows rows, std::string_view id) {
  for (const Command& c : rows)
    if (c.id == id) return &c;
  return nullptr;
}

std::string chord_text(const Binding& binding, KeyMapKind map) {
  const Mods& m = binding.chord.mods;
  std::string out;
  // A spelled binding takes the word branch even on macOS, which is how control with G reads
  // "Ctrl+G" there.
  if (map == KeyMapKind::MacOS && !binding.spelled) {
    if (m.ctrl) out += "\u2303";
    if (m.cmd) out += "\u2318";
    if (m.alt) out += "\u2325";
    if (m.shift) out += "\u21E7";
  } else {
    // On Linux one Ctrl key is both ⌘ and ⌃.
    if (m.cmd || m.ctrl) out += "Ctrl+";
    if (m.alt) out += "Alt+";
    if (m.shift) out += "Shift+";
  }
  return out + key_name(binding.chord.key);
}

std::optional<std::string> command_keys_text(CommandRows rows, const Command& row, KeyMapKind map) {
  const Binding* b = first_binding(rows, row, map);
  if (!b) return std::nullopt;
  return chord_text(*b, map);
}

std::optional<std::string> palette_keys_text(CommandRows rows, const Command& row, KeyMapKind map) {
  const Binding* b = first_binding(rows, row, map);
  // Only the first binding is judged: when it is kept out of the palette, a later alternative is
  // not tried in its place.
  if (!b || !b->in_palette) return std::nullopt;
  return chord_text(*b, map);
}

}  // namespace tarn
