// The terminal's colours: the 16-colour palette, the 256-colour cube and grey ramp, and the
// fixed colours of the view. No ImGui here.
#pragma once
#include <array>

#include "core/theme.h"
#include "terminal/terminal_screen.h"

namespace tarn {

extern const std::array<Rgba, 16> terminal_palette;

inline constexpr Rgba TERMINAL_DEFAULT_FG = rgb(0xdce1eb);
inline constexpr Rgba TERMINAL_BACKGROUND = rgb(0x181a1f);

// An opaque colour for a cell colour; the default one gives the default foreground (a default
// background is never painted).
Rgba terminal_color(const CellColor& color);

}  // namespace tarn
