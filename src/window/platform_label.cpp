/*
 * Swaps a shortcut in parentheses at the end of a label for the form format_shortcut gives it.
 */
#include "window/platform_label.h"

namespace tarn {

std::string platform_label(KeyMapKind map, std::string_view label) {
  if (label.empty() || label.back() != ')') return std::string(label);
  const size_t open = label.rfind('(');
  if (open == std::string_view::npos) return std::string(label);
  // The 2 drops both parentheses: "Go (⌘L)" is 9 bytes with `open` at 3, so `inner` is 4 bytes.
  const std::string_view inner = label.substr(open + 1, label.size() - open - 2);
  bool shortcut = false;
  for (std::string_view sym : {"\u2318", "\u2303", "\u2325", "\u21E7"})
    shortcut = shortcut || inner.substr(0, sym.size()) == sym;
  if (!shortcut) return std::string(label);
  return std::string(label.substr(0, open + 1)) + format_shortcut(map, inner) + ")";
}

}  // namespace tarn
