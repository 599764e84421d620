// FIXME(foundation): the themes' full style tables are being built.
#include "main/appearance_view.h"

#include <imgui.h>

#include "main/theme.h"
#include "ui/glyphs/glyphs.h"

namespace tarn {

void apply_appearance(Theme theme, float font_size) {
  ThemePalette p = theme_palette(theme);
  if (p.dark) ImGui::StyleColorsDark();
  else ImGui::StyleColorsLight();
  // Only the second size changes: the layer's current interface size is passed back to it.
  if (GlyphLayer* g = GlyphLayer::current()) g->set_sizes(g->ui_size(), font_size);
}

// Compares the raw settings with the copy kept at the last apply, so an unchanged theme and font
// size skip the restyling.
void sync_appearance(AppState& app) {
  const Settings& s = app.settings;
  if (app.ui.applied_appearance && app.ui.applied_appearance->theme == s.theme &&
      app.ui.applied_appearance->font_size == s.font_size)
    return;
  apply_appearance(s.theme, usable_font_size(s));
  app.ui.applied_appearance = s;
}

}  // namespace tarn
