/*
 * Reduces ImGui's draw data to hashes, and to a flat list of triangles that two frames can be
 * compared by. Hashing comes first: record_draw_data takes the per-list hashes of the same draw
 * data and uses them to copy unchanged lists from the previous record. Lists it cannot copy are
 * walked command by command, each triangle cut to its command's scissor box. Every kept triangle
 * carries a key for its exact place and a shape that ignores place, which frame_damage needs to
 * tell moved content from changed content.
 */
#include "app/draw_record.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tarn {
namespace {

constexpr uint64_t PRIME = 0x9E3779B97F4A7C15ull;

// Eight bytes at a time: a multiply-xorshift mix per word, strong enough to tell frames apart
// and a few times faster than a byte-wise FNV.
struct Hasher {
  uint64_t h = 0xcbf29ce484222325ull;
  void word(uint64_t w) {
    h ^= w * PRIME;
    // Multiplying carries bits upwards only; the rotation brings the high ones back down for the
    // next word.
    h = (h << 29 | h >> 35) * 0xBF58476D1CE4E5B9ull;
  }
  void bytes(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, c + i, 8);
      word(w);
    }
    // The 0 to 7 bytes left are zero-padded and the low byte of the length goes on top, so
    // trailing zero bytes still count. For 20 bytes: two whole words, then a 4-byte tail marked
    // with 20.
    uint64_t tail = 0;
    std::memcpy(&tail, c + i, n - i);
    word(tail ^ (uint64_t(n) << 56));
  }
  void f(float v) {
    // Compares bit patterns, so 0.0 and -0.0 hash differently.
    uint32_t u;
    std::memcpy(&u, &v, 4);
    word(u);
  }
  uint64_t done() const {
    uint64_t x = h;
    x ^= x >> 31;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 29);
  }
};

}  // namespace

DrawDataHashes hash_draw_data(const ImDrawData& data) {
  DrawDataHashes out;
  Hasher frame;
  frame.f(data.DisplayPos.x), frame.f(data.DisplayPos.y), frame.f(data.DisplaySize.x), frame.f(data.DisplaySize.y);
  frame.f(data.FramebufferScale.x), frame.f(data.FramebufferScale.y);
  frame.word(uint64_t(data.CmdListsCount));
  // Each list starts from the display geometry and list count, so equal list hashes also imply the
  // same projection to pixels.
  const Hasher seed = frame;
  out.lists.reserve(size_t(std::max(0, data.CmdListsCount)));
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    Hasher hs = seed;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      hs.f(cmd.ClipRect.x), hs.f(cmd.ClipRect.y), hs.f(cmd.ClipRect.z), hs.f(cmd.ClipRect.w);
      // Only the id is hashed: new pixels uploaded under the same id leave the hash unchanged.
      hs.word(uint64_t(reinterpret_cast<uintptr_t>(cmd.TextureId)));
      hs.word(uint64_t(cmd.VtxOffset) << 32 | cmd.IdxOffset);
      hs.word(uint64_t(cmd.ElemCount));
      hs.word(uint64_t(reinterpret_cast<uintptr_t>(cmd.UserCallback)));
    }
    hs.bytes(list->VtxBuffer.Data, size_t(list->VtxBuffer.Size) * sizeof(ImDrawVert));
    hs.bytes(list->IdxBuffer.Data, size_t(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
    out.lists.push_back(hs.done());
    // Folding in list order makes the frame hash change when lists swap places.
    frame.word(out.lists.back());
  }
  out.frame = frame.done();
  return out;
}

uint64_t draw_data_hash(const ImDrawData& data) { return hash_draw_data(data).frame; }

PixelRect command_scissor(const ImDrawData& data, const ImDrawCmd& cmd, int fb_height) {
  // The same projection and truncation as imgui_impl_opengl3, turned back to top-left origin.
  const ImVec2 off = data.DisplayPos, scale = data.FramebufferScale;
  ImVec2 mn((cmd.ClipRect.x - off.x) * scale.x, (cmd.ClipRect.y - off.y) * scale.y);
  ImVec2 mx((cmd.ClipRect.z - off.x) * scale.x, (cmd.ClipRect.w - off.y) * scale.y);
  if (mx.x <= mn.x || mx.y <= mn.y) return {};
  const int x = int(mn.x), w = int(mx.x - mn.x);
  // Truncation happens in bottom-up coordinates, so y rounds differently from x. At scale 1 and
  // height 100, a clip from 10.5 to 20.5 on both axes gives x 10 to 20, but gl_y 79, h 10 and so y
  // 11 to 21.
  const int gl_y = int(float(fb_height) - mx.y), h = int(mx.y - mn.y);
  const int top = fb_height - (gl_y + h);
  return PixelRect{x, top, x + w, top + h};
}

DrawRecord record_draw_data(const ImDrawData& data, const DrawDataHashes& hashes, const DrawRecord* previous) {
  DrawRecord rec;
  const int fb_w = int(data.DisplaySize.x * data.FramebufferScale.x);
  const int fb_h = int(data.DisplaySize.y * data.FramebufferScale.y);
  const bool reuse = previous && previous->width == fb_w && previous->height == fb_h;
  rec.primitives.reserve(size_t(std::max(0, data.TotalIdxCount / 3)));
  const ImVec2 off = data.DisplayPos, scale = data.FramebufferScale;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    DrawListSpan span{hashes.lists[size_t(n)], rec.primitives.size(), 0};
    // A list drawn the same as in the previous record has the same triangles.
    const DrawListSpan* same = nullptr;
    if (reuse)
      for (const DrawListSpan& p : previous->lists)
        if (p.hash == span.hash) same = &p;
    if (same) {
      rec.primitives.insert(rec.primitives.end(), previous->primitives.begin() + std::ptrdiff_t(same->begin),
                            previous->primitives.begin() + std::ptrdiff_t(same->end));
      span.end = rec.primitives.size();
      rec.lists.push_back(span);
      continue;
    }
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // A callback may draw anything, so no triangle list could describe the frame; width 0 makes
      // frame_damage report full damage.
      if (cmd.UserCallback) return DrawRecord{};
      const PixelRect scissor = intersect(command_scissor(data, cmd, fb_h), PixelRect{0, 0, fb_w, fb_h});
      if (scissor.empty()) continue;
      Hasher base;
      // Texture and scissor box seed both hashes, so the same triangle under another clip counts
      // as different.
      base.word(uint64_t(reinterpret_cast<uintptr_t>(cmd.TextureId)));
      base.word(uint64_t(uint32_t(scissor.x0)) << 32 | uint32_t(scissor.y0));
      base.word(uint64_t(uint32_t(scissor.x1)) << 32 | uint32_t(scissor.y1));
      const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
      const ImDrawVert* vtx = list->VtxBuffer.Data + cmd.VtxOffset;
      for (unsigned t = 0; t + 2 < cmd.ElemCount; t += 3) {
        Hasher hs = base;
        // `hs` takes the raw vertices, `shape` only offsets from the first corner. A glyph
        // scrolled 14 pixels changes its key but keeps its shape, which is how find_shift pairs it
        // up.
        Hasher shape = base;
        DrawPrimitive p;
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        const ImDrawVert& first = vtx[idx[t]];
        p.solid = true;
        for (int k = 0; k < 3; ++k) {
          const ImDrawVert& v = vtx[idx[t + k]];
          hs.bytes(&v, sizeof(ImDrawVert));
          // Relative corners are exact differences of the same floats moved by whole pixels.
          shape.f(v.pos.x - first.pos.x), shape.f(v.pos.y - first.pos.y);
          shape.f(v.uv.x), shape.f(v.uv.y), shape.word(v.col);
          // Solid means one colour and one texture coordinate at all three corners.
          p.solid = p.solid && v.col == first.col && v.uv.x == first.uv.x && v.uv.y == first.uv.y;
          const float px = (v.pos.x - off.x) * scale.x, py = (v.pos.y - off.y) * scale.y;
          p.corners[size_t(2 * k)] = px;
          p.corners[size_t(2 * k + 1)] = py;
          x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
        }
        // A pixel is drawn when its centre is inside: whole pixels around the bounds cover it.
        PixelRect bounds{int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)) + 1, int(std::ceil(y1)) + 1};
        // Corners from x 10.2 to 18.6 give bounds 10 to 20; a scissor ending at 15 leaves 10 to
        // 15.
        bounds = intersect(bounds, scissor);
        if (bounds.empty()) continue;
        p.key = hs.done();
        p.bounds = bounds;
        p.clip = scissor;
        p.shape = shape.done();
        p.texture = uint64_t(reinterpret_cast<uintptr_t>(cmd.TextureId));
        rec.primitives.push_back(p);
      }
    }
    span.end = rec.primitives.size();
    rec.lists.push_back(span);
  }
  rec.width = fb_w;
  rec.height = fb_h;
  return rec;
}

// With no previous record, every list is walked in full.
DrawRecord record_draw_data(const ImDrawData& data) { return record_draw_data(data, hash_draw_data(data), nullptr); }

}  // namespace tarn
