// Frame damage, in three parts: the plain comparison of two recorded frames (diff_range and the
// merging of its rectangles), the search for a pane that only moved (find_shift, then the damage
// a move leaves, damage_after_shift), and frame_damage choosing the cheaper of the two.
#include "app/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace tarn {
namespace {

struct Keyed {
  uint64_t key;
  uint32_t index;
  bool operator<(const Keyed& o) const { return key != o.key ? key < o.key : index < o.index; }
};

std::vector<Keyed> sorted_keys(const std::vector<DrawPrimitive>& prims, size_t begin, size_t end) {
  std::vector<Keyed> out;
  out.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) out.push_back({prims[i].key, uint32_t(i)});
  std::sort(out.begin(), out.end());
  return out;
}

// Marks the entries of `seq` (old positions, in new order) that lie on one longest increasing
// subsequence: those kept their relative order, the others moved.
std::vector<bool> on_longest_increasing(const std::vector<uint32_t>& seq) {
  std::vector<size_t> tails;  // index into seq of the smallest tail of each length
  std::vector<int64_t> parent(seq.size(), -1);
  for (size_t i = 0; i < seq.size(); ++i) {
    auto it = std::lower_bound(tails.begin(), tails.end(), seq[i],
                               [&](size_t t, uint32_t v) { return seq[t] < v; });
    size_t len = size_t(it - tails.begin());
    if (len > 0) parent[i] = int64_t(tails[len - 1]);
    if (it == tails.end()) tails.push_back(i);
    else *it = i;
  }
  std::vector<bool> kept(seq.size(), false);
  for (int64_t i = tails.empty() ? -1 : int64_t(tails.back()); i >= 0; i = parent[size_t(i)]) kept[size_t(i)] = true;
  return kept;
}

// The area of the 32-pixel tiles the rectangles touch: at least the area they cover, found in
// one pass whatever their number.
double tiles_covered(const std::vector<PixelRect>& rects, const PixelRect& window) {
  constexpr int TILE = 32;
  const int cols = (window.x1 + TILE - 1) / TILE, rows = (window.y1 + TILE - 1) / TILE;
  std::vector<uint8_t> hit(size_t(cols) * size_t(rows), 0);
  size_t count = 0;
  for (const PixelRect& r : rects) {
    if (r.empty()) continue;
    for (int ty = r.y0 / TILE; ty <= (r.y1 - 1) / TILE; ++ty)
      for (int tx = r.x0 / TILE; tx <= (r.x1 - 1) / TILE; ++tx) {
        uint8_t& h = hit[size_t(ty) * size_t(cols) + size_t(tx)];
        count += h == 0;
        h = 1;
      }
  }
  return double(count) * TILE * TILE;
}

bool near(const PixelRect& a, const PixelRect& b, int gap) {
  return a.x0 <= b.x1 + gap && b.x0 <= a.x1 + gap && a.y0 <= b.y1 + gap && b.y0 <= a.y1 + gap;
}

// Adds to `raw` the bounds of what differs between a[a_begin, a_end) and b[b_begin, b_end):
// triangles in one and not the other, and triangles that changed order relative to the rest.
void diff_range(const std::vector<DrawPrimitive>& a, size_t a_begin, size_t a_end, const std::vector<DrawPrimitive>& b,
                size_t b_begin, size_t b_end, std::vector<PixelRect>& raw) {
  // What stayed at the start and at the end is not looked at again.
  while (a_begin < a_end && b_begin < b_end && a[a_begin] == b[b_begin]) ++a_begin, ++b_begin;
  while (a_begin < a_end && b_begin < b_end && a[a_end - 1] == b[b_end - 1]) --a_end, --b_end;
  std::vector<Keyed> ka = sorted_keys(a, a_begin, a_end), kb = sorted_keys(b, b_begin, b_end);
  std::vector<int64_t> old_of(b_end - b_begin, -1);
  size_t i = 0, j = 0;
  while (i < ka.size() || j < kb.size()) {
    if (j == kb.size() || (i < ka.size() && ka[i].key < kb[j].key)) {
      raw.push_back(a[ka[i++].index].bounds);
    } else if (i == ka.size() || kb[j].key < ka[i].key) {
      raw.push_back(b[kb[j++].index].bounds);
    } else {
      old_of[kb[j].index - b_begin] = ka[i].index;
      ++i, ++j;
    }
  }
  std::vector<uint32_t> seq;
  std::vector<size_t> seq_at;
  for (size_t k = 0; k < old_of.size(); ++k)
    if (old_of[k] >= 0) seq.push_back(uint32_t(old_of[k])), seq_at.push_back(b_begin + k);
  std::vector<bool> kept = on_longest_increasing(seq);
  for (size_t k = 0; k < seq.size(); ++k)
    if (!kept[k]) raw.push_back(b[seq_at[k]].bounds);
}

}  // namespace

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
  PixelRect r{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
  return r.empty() ? PixelRect{} : r;
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

std::vector<PixelRect> merge_rects(std::vector<PixelRect> rects, const DamageLimits& limits) {
  std::vector<PixelRect> out;
  for (const PixelRect& r : rects) {
    if (r.empty()) continue;
    // Most damage comes as runs of neighbouring glyph quads: the last rectangle usually takes it.
    bool merged = false;
    for (auto it = out.rbegin(); it != out.rend(); ++it) {
      if (near(*it, r, limits.merge_gap)) {
        *it = unite(*it, r);
        merged = true;
        break;
      }
    }
    if (!merged) out.push_back(r);
  }
  // Growing rectangles may now reach each other.
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < out.size() && !changed; ++i)
      for (size_t j = i + 1; j < out.size(); ++j)
        if (near(out[i], out[j], limits.merge_gap)) {
          out[i] = unite(out[i], out[j]);
          out.erase(out.begin() + std::ptrdiff_t(j));
          changed = true;
          break;
        }
  }
  while (out.size() > std::max<size_t>(1, limits.max_rects)) {
    size_t bi = 0, bj = 1;
    int64_t best = INT64_MAX;
    for (size_t i = 0; i < out.size(); ++i)
      for (size_t j = i + 1; j < out.size(); ++j) {
        int64_t cost = unite(out[i], out[j]).area() - out[i].area() - out[j].area();
        if (cost < best) best = cost, bi = i, bj = j;
      }
    out[bi] = unite(out[bi], out[bj]);
    out.erase(out.begin() + std::ptrdiff_t(bj));
  }
  return out;
}

namespace {

int64_t total_area(const std::vector<PixelRect>& rects) {
  int64_t area = 0;
  for (const PixelRect& r : rects) area += r.area();
  return area;
}

// The raw rectangles cut to the frame and merged; none when they cover most of it (then the
// frame is drawn whole: a scroll or a new layout, where merging thousands of glyphs is wasted).
std::optional<std::vector<PixelRect>> merged_damage(std::vector<PixelRect> raw, const DrawRecord& frame,
                                                    const DamageLimits& limits) {
  const PixelRect window{0, 0, frame.width, frame.height};
  const double most = limits.full_fraction * double(window.area());
  for (PixelRect& r : raw) r = intersect(r, window);
  if (raw.size() > 64 && tiles_covered(raw, window) > most) return std::nullopt;
  std::vector<PixelRect> rects = merge_rects(std::move(raw), limits);
  if (double(total_area(rects)) > most) return std::nullopt;
  return rects;
}

Damage plain_damage(const DrawRecord& shown, const DrawRecord& next, const DamageLimits& limits) {
  Damage damage;
  if (shown.width != next.width || shown.height != next.height || next.width <= 0 || next.height <= 0) {
    damage.full = true;
    return damage;
  }
  std::vector<PixelRect> raw;
  const auto& sa = shown.lists;
  const auto& sb = next.lists;
  if (!sa.empty() && sa.size() == sb.size()) {
    // The same lists in the same order: a list equal in both frames keeps its triangles and
    // their place among the others, so only the lists that changed are compared.
    for (size_t k = 0; k < sa.size(); ++k)
      if (sa[k].hash != sb[k].hash || sa[k].end - sa[k].begin != sb[k].end - sb[k].begin)
        diff_range(shown.primitives, sa[k].begin, sa[k].end, next.primitives, sb[k].begin, sb[k].end, raw);
  } else {
    diff_range(shown.primitives, 0, shown.primitives.size(), next.primitives, 0, next.primitives.size(), raw);
  }

  std::optional<std::vector<PixelRect>> rects = merged_damage(std::move(raw), next, limits);
  if (rects) damage.rects = std::move(*rects);
  else damage.full = true;
  return damage;
}

PixelRect shifted(const PixelRect& r, int dx, int dy) {
  return r.empty() ? r : PixelRect{r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy};
}

bool contains(const PixelRect& outer, const PixelRect& inner) {
  return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

uint64_t mix(uint64_t h, uint64_t w) {
  h ^= w * 0x9E3779B97F4A7C15ull;
  return (h << 29 | h >> 35) * 0xBF58476D1CE4E5B9ull;
}

// A triangle's identity once moved by (dx, dy): its shape and its corners there. Two triangles
// with the same placed key draw the same pixels, the one moved by exactly (dx, dy).
uint64_t placed_key(const DrawPrimitive& p, float dx, float dy) {
  uint64_t h = p.shape;
  for (size_t i = 0; i < p.corners.size(); i += 2) {
    const float x = p.corners[i] + dx, y = p.corners[i + 1] + dy;
    uint32_t bx, by;
    std::memcpy(&bx, &x, 4);
    std::memcpy(&by, &y, 4);
    h = mix(h, uint64_t(bx) << 32 | by);
  }
  return h;
}

// A pane whose content moved: the scissor box of list `list` and the move in whole pixels.
struct Shift {
  size_t list = 0;
  PixelRect clip;
  int dx = 0;
  int dy = 0;
};

// The scissor box most of the list's triangles are cut to: a scroll area's view.
PixelRect busiest_clip(const std::vector<DrawPrimitive>& prims, const DrawListSpan& span) {
  std::vector<std::pair<PixelRect, size_t>> counts;
  for (size_t i = span.begin; i < span.end; ++i) {
    const PixelRect& c = prims[i].clip;
    auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& e) { return e.first == c; });
    if (it == counts.end()) counts.emplace_back(c, 1);
    else ++it->second;
  }
  PixelRect best;
  size_t most = 0;
  for (const auto& [clip, n] : counts)
    if (n > most || (n == most && clip.area() > best.area())) best = clip, most = n;
  return best;
}

// Triangles of the list, cut to `clip`, ordered by shape.
std::vector<std::pair<uint64_t, uint32_t>> by_shape(const std::vector<DrawPrimitive>& prims, const DrawListSpan& span,
                                                    const PixelRect& clip) {
  std::vector<std::pair<uint64_t, uint32_t>> out;
  for (size_t i = span.begin; i < span.end; ++i)
    if (prims[i].clip == clip) out.emplace_back(prims[i].shape, uint32_t(i));
  std::sort(out.begin(), out.end());
  return out;
}

// The move most triangles of list `k` agree on: shapes found a few times in both frames vote
// for the distance between their places; a single triangle is not enough.
std::optional<Shift> find_shift(const DrawRecord& shown, const DrawRecord& next, size_t k) {
  constexpr size_t MAX_REPEATS = 4;  // more copies of one shape make more noise than votes
  const PixelRect clip = busiest_clip(next.primitives, next.lists[k]);
  if (clip.empty()) return std::nullopt;
  const auto a = by_shape(shown.primitives, shown.lists[k], clip);
  const auto b = by_shape(next.primitives, next.lists[k], clip);
  std::vector<std::pair<int, int>> votes;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (a[i].first < b[j].first) {
      ++i;
      continue;
    }
    if (b[j].first < a[i].first) {
      ++j;
      continue;
    }
    size_t ie = i, je = j;
    while (ie < a.size() && a[ie].first == a[i].first) ++ie;
    while (je < b.size() && b[je].first == b[j].first) ++je;
    if (ie - i <= MAX_REPEATS && je - j <= MAX_REPEATS)
      for (size_t x = i; x < ie; ++x)
        for (size_t y = j; y < je; ++y) {
          const auto& from = shown.primitives[a[x].second].corners;
          const auto& to = next.primitives[b[y].second].corners;
          const float fx = to[0] - from[0], fy = to[1] - from[1];
          const int dx = int(fx), dy = int(fy);
          if (float(dx) != fx || float(dy) != fy || (dx == 0 && dy == 0)) continue;
          if (std::abs(dx) >= clip.x1 - clip.x0 || std::abs(dy) >= clip.y1 - clip.y0) continue;
          votes.emplace_back(dx, dy);
        }
    i = ie, j = je;
  }
  if (votes.empty()) return std::nullopt;
  std::sort(votes.begin(), votes.end());
  std::pair<int, int> best;
  size_t most = 0;
  for (size_t v = 0; v < votes.size();) {
    size_t e = v;
    while (e < votes.size() && votes[e] == votes[v]) ++e;
    if (e - v > most) most = e - v, best = votes[v];
    v = e;
  }
  if (most < 2) return std::nullopt;
  return Shift{k, clip, best.first, best.second};
}

// The parts of `clip` outside `dest`: what a move leaves without a picture.
void uncovered(const PixelRect& clip, const PixelRect& dest, std::vector<PixelRect>& out) {
  const PixelRect parts[] = {{clip.x0, clip.y0, clip.x1, dest.y0},
                             {clip.x0, dest.y1, clip.x1, clip.y1},
                             {clip.x0, dest.y0, dest.x0, dest.y1},
                             {dest.x1, dest.y0, clip.x1, dest.y1}};
  for (const PixelRect& r : parts)
    if (!r.empty()) out.push_back(r);
}

// One frame's side of the comparison under a move: the list's moving triangles with their
// placed keys, the others as they are, and where the moving ones start in drawing order.
struct Split {
  std::vector<DrawPrimitive> moving;
  std::vector<DrawPrimitive> still;
  size_t first_moving = SIZE_MAX;  // index into the frame's primitives
};

Split split_list(const std::vector<DrawPrimitive>& prims, const DrawListSpan& span, const PixelRect& clip, int dx,
                 int dy) {
  Split out;
  for (size_t i = span.begin; i < span.end; ++i) {
    const DrawPrimitive& p = prims[i];
    if (p.clip != clip) {
      out.still.push_back(p);
      continue;
    }
    out.first_moving = std::min(out.first_moving, i);
    DrawPrimitive m;
    m.key = placed_key(p, float(dx), float(dy));
    m.bounds = intersect(shifted(p.bounds, dx, dy), clip);
    out.moving.push_back(m);
  }
  return out;
}

// Damage when the pixels of `shift.clip` are moved first; none when the move is not worth it.
std::optional<Damage> damage_after_shift(const DrawRecord& shown, const DrawRecord& next, const Shift& shift,
                                         const DamageLimits& limits) {
  const PixelMove move{shift.clip, shift.dx, shift.dy};
  const PixelRect dest = move.destination();
  if (dest.empty()) return std::nullopt;
  const int step = std::abs(shift.dy != 0 ? shift.dy : shift.dx);
  const int extent = shift.dy != 0 ? dest.y1 - dest.y0 : dest.x1 - dest.x0;
  if ((extent + step - 1) / step > limits.max_move_bands) return std::nullopt;
  const PixelRect source = shifted(dest, -shift.dx, -shift.dy);
  std::vector<PixelRect> raw;
  uncovered(shift.clip, dest, raw);
  const Split old_split = split_list(shown.primitives, shown.lists[shift.list], shift.clip, shift.dx, shift.dy);
  const Split new_split = split_list(next.primitives, next.lists[shift.list], shift.clip, 0, 0);
  diff_range(old_split.moving, 0, old_split.moving.size(), new_split.moving, 0, new_split.moving.size(), raw);
  diff_range(old_split.still, 0, old_split.still.size(), new_split.still, 0, new_split.still.size(), raw);
  for (size_t k = 0; k < next.lists.size(); ++k)
    if (k != shift.list && (shown.lists[k].hash != next.lists[k].hash ||
                            shown.lists[k].end - shown.lists[k].begin != next.lists[k].end - next.lists[k].begin))
      diff_range(shown.primitives, shown.lists[k].begin, shown.lists[k].end, next.primitives, next.lists[k].begin,
                 next.lists[k].end, raw);
  // Whatever else lies in the moved pixels went along with them. One plain colour under the
  // whole box looks the same after the move; anything else is drawn again where it was taken
  // from and where it belongs.
  auto same_after_move = [&](const DrawPrimitive& p, size_t index, const Split& split, const DrawListSpan& moving_list) {
    const bool under = index < moving_list.begin || (index < moving_list.end && index < split.first_moving);
    return under && p.solid && contains(p.bounds, shift.clip);
  };
  for (size_t i = 0; i < shown.primitives.size(); ++i) {
    const DrawPrimitive& p = shown.primitives[i];
    const DrawListSpan& l = shown.lists[shift.list];
    if (i >= l.begin && i < l.end && p.clip == shift.clip) continue;
    if (intersect(p.bounds, source).empty() || same_after_move(p, i, old_split, l)) continue;
    raw.push_back(intersect(shifted(p.bounds, shift.dx, shift.dy), dest));
  }
  for (size_t i = 0; i < next.primitives.size(); ++i) {
    const DrawPrimitive& p = next.primitives[i];
    const DrawListSpan& l = next.lists[shift.list];
    if (i >= l.begin && i < l.end && p.clip == shift.clip) continue;
    if (intersect(p.bounds, dest).empty() || same_after_move(p, i, new_split, l)) continue;
    raw.push_back(intersect(p.bounds, dest));
  }
  std::optional<std::vector<PixelRect>> rects = merged_damage(std::move(raw), next, limits);
  if (!rects) return std::nullopt;
  return Damage{false, std::move(*rects), move};
}

}  // namespace

PixelRect PixelMove::destination() const { return intersect(area, shifted(area, dx, dy)); }

void damage_new_textures(Damage& damage, const DrawRecord& next, const std::vector<uint64_t>& textures,
                         const DamageLimits& limits) {
  if (damage.full || textures.empty()) return;
  std::vector<PixelRect> raw = damage.rects;
  const size_t before = raw.size();
  for (const DrawPrimitive& p : next.primitives)
    if (std::find(textures.begin(), textures.end(), p.texture) != textures.end()) raw.push_back(p.bounds);
  if (raw.size() == before) return;
  std::optional<std::vector<PixelRect>> rects = merged_damage(std::move(raw), next, limits);
  if (rects) damage.rects = std::move(*rects);
  else damage = Damage{true, {}, {}};
}

Damage frame_damage(const DrawRecord& shown, const DrawRecord& next, const DamageLimits& limits) {
  Damage plain = plain_damage(shown, next, limits);
  const PixelRect window{0, 0, next.width, next.height};
  const int64_t plain_area = plain.full ? window.area() : total_area(plain.rects);
  if (double(plain_area) <= limits.move_fraction * double(window.area())) return plain;
  if (shown.width != next.width || shown.height != next.height || next.width <= 0 || next.height <= 0) return plain;
  if (shown.lists.empty() || shown.lists.size() != next.lists.size()) return plain;
  // A scrolled pane: of the lists that changed, the one whose move leaves the least to draw.
  std::optional<Damage> best;
  int64_t best_area = plain_area;
  for (size_t k = 0; k < next.lists.size(); ++k) {
    if (shown.lists[k].hash == next.lists[k].hash) continue;
    const std::optional<Shift> shift = find_shift(shown, next, k);
    if (!shift) continue;
    std::optional<Damage> moved = damage_after_shift(shown, next, *shift, limits);
    if (!moved) continue;
    // Moving is a copy of memory, far cheaper than drawing the pixels: count an eighth of them.
    const int64_t area = total_area(moved->rects) + moved->move->destination().area() / 8;
    if (area < best_area) best_area = area, best = std::move(moved);
  }
  return best ? *best : plain;
}

}  // namespace tarn
