// What a new frame must redraw, found by comparing its recorded draw data with the frame on
// screen. Pure functions over plain records: no ImGui, no GL (the recording from ImGui's draw
// data is in draw_record.h, the GL side in frame_presenter.h).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tarn {

// A rectangle of framebuffer pixels, top-left origin, max exclusive.
struct PixelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int64_t area() const { return empty() ? 0 : int64_t(x1 - x0) * (y1 - y0); }
  bool operator==(const PixelRect&) const = default;
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);
PixelRect unite(const PixelRect& a, const PixelRect& b);

// One triangle as drawn: `key` hashes its texture, its scissor box and its three vertices
// (position, texture coordinates, colour); `bounds` is the pixels it can touch.
// The rest finds triangles that only moved (a scrolled pane): `clip` is the scissor box it is
// cut to, `shape` hashes what `key` does with the corners taken relative to the first one, and
// `corners` are its three corners (x, y) in framebuffer pixels. `solid`: one colour and one
// texel at every corner, so its pixels are all alike.
struct DrawPrimitive {
  uint64_t key = 0;
  PixelRect bounds;
  PixelRect clip;
  uint64_t shape = 0;
  std::array<float, 6> corners{};
  bool solid = false;
  uint64_t texture = 0;  // the texture it samples
  // The key stands for everything else the triangle draws.
  bool operator==(const DrawPrimitive& o) const { return key == o.key && bounds == o.bounds; }
};

// One draw list's triangles, primitives[begin, end), and a hash of the list as drawn.
struct DrawListSpan {
  uint64_t hash = 0;
  size_t begin = 0;
  size_t end = 0;
};

// A frame's draw data in drawing order. `lists` may be empty (then the frame is compared as
// one sequence).
struct DrawRecord {
  int width = 0;  // framebuffer pixels
  int height = 0;
  std::vector<DrawPrimitive> primitives;
  std::vector<DrawListSpan> lists;
};

// Pixels that move within the frame shown: each pixel of `area` whose place less (dx, dy) also
// lies in `area` takes that place's pixel. A scrolled pane whose content only moved is redrawn
// this way, plus the damage that is left.
struct PixelMove {
  PixelRect area;
  int dx = 0;
  int dy = 0;
  // The pixels the move fills: `area` cut to itself shifted by (dx, dy).
  PixelRect destination() const;
  bool operator==(const PixelMove&) const = default;
};

struct Damage {
  bool full = false;
  std::vector<PixelRect> rects;  // when not full: disjoint enough to redraw one by one
  std::optional<PixelMove> move;  // when not full: done before the rectangles are redrawn
  bool none() const { return !full && rects.empty() && !move; }
};

struct DamageLimits {
  size_t max_rects = 6;
  int merge_gap = 8;             // rectangles closer than this many pixels are redrawn as one
  double full_fraction = 0.5;    // damage above this share of the window redraws all of it
  double move_fraction = 0.125;  // damage above this share is worth looking for a scrolled pane
  int max_move_bands = 48;       // a move is copied in bands as deep as its step: at most this many
};

// The pixels that differ between `shown` and `next`: triangles drawn in one and not in the
// other, and triangles whose order relative to the others changed (blending depends on it).
// With the same number of lists in both, lists with equal hashes are skipped and the others
// compared pairwise; else the frames are compared whole. Full when the framebuffer size
// differs or the damage covers most of the window.
// When much changed and one list's triangles in one scissor box all moved by whole pixels (a
// pane scrolled), the damage is a move of that box's pixels plus what the move leaves wrong:
// the strip it uncovers, triangles of the pane that came or went, and anything else drawn over
// the box (or under it, unless it is one plain colour covering the box).
Damage frame_damage(const DrawRecord& shown, const DrawRecord& next, const DamageLimits& limits = {});

// Adds to `damage` where `next` draws with one of `textures`, uploaded since the frame shown: a
// texture name can come back for another picture under a quad that did not change. Full when
// that makes most of the window.
void damage_new_textures(Damage& damage, const DrawRecord& next, const std::vector<uint64_t>& textures,
                         const DamageLimits& limits = {});

// Merges rectangles that overlap or nearly touch, then the cheapest pairs until at most
// `limits.max_rects` remain.
std::vector<PixelRect> merge_rects(std::vector<PixelRect> rects, const DamageLimits& limits);

}  // namespace tarn
