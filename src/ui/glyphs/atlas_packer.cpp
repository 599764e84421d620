/*
 * A request is tried on the shelves at the current size, and only a failure there doubles the
 * texture and repeats the search. Shelves store no width of their own, so a wider texture
 * lengthens them at once. Placement and growth leave separate marks, which the caller collects and
 * clears independently.
 */
#include "ui/glyphs/atlas_packer.h"

#include <algorithm>

namespace tarn {

AtlasPacker::AtlasPacker(int width, int height, int max_side, int padding)
    : width_(std::max(1, width)),
      height_(std::max(1, height)),
      max_side_(std::max({max_side, width_, height_})),
      padding_(std::max(0, padding)),
      next_y_(padding_) {}

std::optional<AtlasRect> AtlasPacker::place(int w, int h) {
  if (w <= 0 || h <= 0) return std::nullopt;
  while (true) {
    if (auto r = place_in_current(w, h)) {
      if (dirty_.w == 0) {
        dirty_ = *r;
      } else {
        // The far edges are computed first, while x and y still hold the old origin.
        int x1 = std::max(dirty_.x + dirty_.w, r->x + r->w), y1 = std::max(dirty_.y + dirty_.h, r->y + r->h);
        dirty_.x = std::min(dirty_.x, r->x);
        dirty_.y = std::min(dirty_.y, r->y);
        dirty_.w = x1 - dirty_.x;
        dirty_.h = y1 - dirty_.y;
      }
      return r;
    }
    // A request that fails at every size still leaves the texture grown.
    if (!grow()) return std::nullopt;
  }
}

std::optional<AtlasRect> AtlasPacker::place_in_current(int w, int h) {
  // The shelf that wastes the least height; a shelf much taller than the glyph is left for
  // taller ones, unless nothing else fits.
  Shelf* best = nullptr;
  for (Shelf& s : shelves_) {
    if (s.height < h || s.next_x + w + padding_ > width_) continue;
    if (!best || s.height < best->height) best = &s;
  }
  bool new_shelf_fits = next_y_ + h + padding_ <= height_ && w + 2 * padding_ <= width_;
  // For h = 10 the limit is 10 + 5 + 2 = 17, so a shelf 18 high is passed over.
  if (best && best->height > h + h / 2 + 2 && new_shelf_fits) best = nullptr;
  if (!best) {
    if (!new_shelf_fits) return std::nullopt;
    shelves_.push_back(Shelf{next_y_, h, padding_});
    next_y_ += h + padding_;
    best = &shelves_.back();
  }
  AtlasRect r{best->next_x, best->y, w, h};
  best->next_x += w + padding_;
  return r;
}

// With room to grow, 256 × 256 becomes 512 × 256, then 512 × 512.
bool AtlasPacker::grow() {
  // Doubling the width lengthens every shelf; doubling the height adds room for new ones.
  if (width_ <= height_ && width_ * 2 <= max_side_) width_ *= 2;
  else if (height_ * 2 <= max_side_) height_ *= 2;
  else if (width_ * 2 <= max_side_) width_ *= 2;
  else return false;
  grown_ = true;
  return true;
}

AtlasRect AtlasPacker::take_dirty() {
  AtlasRect r = dirty_;
  dirty_ = AtlasRect{};
  return r;
}

bool AtlasPacker::take_grown() {
  bool g = grown_;
  grown_ = false;
  return g;
}

}  // namespace tarn
