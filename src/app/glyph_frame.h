// A frame is shown only with every glyph it drew in the atlas: text drawn for the first time
// asks the glyph layer for its glyphs while the frame is built, so the frame is built again
// once they are rasterised. Shared by the window host and the headless host.
#pragma once
#include <functional>

#include "ui/glyphs/glyphs.h"
#include "window/app_state.h"

struct ImFontAtlas;

namespace tarn {

// Redraws allowed for one frame. Each round rasterises everything asked for so far, so more
// rounds are needed only while each redraw shows text the previous one did not (windows that
// settle their size over a few frames).
inline constexpr int GLYPH_REDRAWS = 4;

// After `draw` built a frame: while the glyph layer still lacks glyphs that frame asked for,
// adds them to `atlas`, hands the change to `upload` and calls `draw` again, at most
// `max_redraws` times. True when the last frame drawn lacks no glyph (that frame may be
// shown); false when it still does: the caller draws it again instead of showing it.
bool redraw_until_glyphs_ready(GlyphLayer& glyphs, ImFontAtlas* atlas, int max_redraws,
                               const std::function<void(const AtlasUpload&)>& upload,
                               const std::function<void()>& draw);

// Marks the app's frame as a redraw (UiState::redraw) for the life of the object, so that it
// is cleared however the redraw ends.
class RedrawMark {
 public:
  explicit RedrawMark(UiState& ui) : ui_(ui) { ui_.redraw = true; }
  ~RedrawMark() { ui_.redraw = false; }
  RedrawMark(const RedrawMark&) = delete;
  RedrawMark& operator=(const RedrawMark&) = delete;

 private:
  UiState& ui_;
};

}  // namespace tarn
