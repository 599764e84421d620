// Where glyphs go in the font texture: rows ("shelves") of glyphs of similar height, filled left
// to right, with the texture doubled (alternately in width and height) when no room is left.
// A placed rectangle never moves, so growing keeps every glyph's pixels where they are; only
// their texture coordinates scale. No ImGui and no GL here.
#pragma once
#include <optional>
#include <vector>

namespace tarn {

struct AtlasRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const AtlasRect&) const = default;
};

class AtlasPacker {
 public:
  // A texture of `width` × `height` that may grow up to `max_side` on either side; `padding`
  // empty pixels separate rectangles (and the texture's edges), so filtering never bleeds.
  AtlasPacker(int width, int height, int max_side, int padding = 1);

  int width() const { return width_; }
  int height() const { return height_; }

  // A free place for `w` × `h`, growing the texture when the current size is full; none when
  // even the largest size has no room (or the size is not positive).
  std::optional<AtlasRect> place(int w, int h);

  // The union of the rectangles placed since the last call (empty when none), then forgets it.
  AtlasRect take_dirty();
  // True once when the texture has grown since the last call.
  bool take_grown();

 private:
  struct Shelf {
    int y = 0;
    int height = 0;
    int next_x = 0;
  };
  std::optional<AtlasRect> place_in_current(int w, int h);
  bool grow();

  int width_;
  int height_;
  int max_side_;
  int padding_;
  int next_y_;
  std::vector<Shelf> shelves_;
  AtlasRect dirty_;
  bool grown_ = false;
};

}  // namespace tarn
