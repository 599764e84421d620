#include "app/frame_damage.h"

#include <algorithm>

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

Damage frame_damage(const DrawRecord& shown, const DrawRecord& next, const DamageLimits& limits) {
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

  const PixelRect window{0, 0, next.width, next.height};
  for (PixelRect& r : raw) r = intersect(r, window);
  if (raw.size() > 64 && tiles_covered(raw, window) > limits.full_fraction * double(window.area())) {
    damage.full = true;  // a scroll or a new layout: merging thousands of glyphs would be wasted
    return damage;
  }
  damage.rects = merge_rects(std::move(raw), limits);
  int64_t area = 0;
  for (const PixelRect& r : damage.rects) area += r.area();
  if (double(area) > limits.full_fraction * double(window.area())) {
    damage.full = true;
    damage.rects.clear();
  }
  return damage;
}

}  // namespace tarn
