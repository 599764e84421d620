// Applying a theme and the editor font size to the GUI style.
#pragma once
#include "core/settings.h"

namespace tarn {

// Rebuilds every colour and widget look of the current ImGui style from ImGui's dark or light
// base, the theme's six colours and our fixed choices; records the style values the views read
// (ui::style(), ui/style.h); and sets the monospace (editor) font size through the glyph layer
// (the atlas follows before the next frame). Spacing and the other sizes stay as they are.
// Applying the same theme twice gives the same style as applying it once.
void apply_appearance(Theme theme, float font_size);

}  // namespace tarn
