/*
 * Repeats atlas update, upload and draw until no glyphs are wanted or the rounds run out, then
 * checks once more, since the last draw may ask for new ones.
 */
#include "app/glyph_frame.h"

namespace tarn {

bool redraw_until_glyphs_ready(GlyphLayer& glyphs, ImFontAtlas* atlas, int max_redraws,
                               const std::function<void(const AtlasUpload&)>& upload,
                               const std::function<void()>& draw) {
  for (int round = 0; round < max_redraws && glyphs.needs_rebuild(); ++round) {
    if (auto change = glyphs.update_atlas(atlas); change && upload) upload(*change);
    draw();
  }
  return !glyphs.needs_rebuild();
}

}  // namespace tarn
