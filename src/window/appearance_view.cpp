/*
 * Compares theme and usable font size with those last applied; with nothing recorded yet, the
 * first call applies them.
 */
#include "window/appearance_view.h"

#include "ui/appearance.h"
#include "window/app_state.h"

namespace tarn {

void sync_appearance(AppState& app) {
  const Settings& s = app.settings;
  const auto& applied = app.ui.applied_appearance;
  if (applied && applied->theme == s.theme && usable_font_size(*applied) == usable_font_size(s)) return;
  apply_appearance(s.theme, usable_font_size(s));
  app.ui.applied_appearance = s;
}

}  // namespace tarn
