// How many columns of a monospace grid a character takes, by the rules terminals and the code
// editor share: East Asian wide and full-width characters and emoji shown as pictures take two,
// combining marks and format characters none (they ride on the character before), the rest one.
// Control characters are the caller's affair (a tab, a control picture). Uses ICU's tables.
#pragma once
#include <cstdint>

namespace tarn {

uint32_t char_columns(char32_t cp);

// A non-spacing or enclosing mark: drawn on the character before it, never on its own.
bool is_combining_mark(char32_t cp);

}  // namespace tarn
