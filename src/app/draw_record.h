// ImGui's draw data as the frame presenter compares it: a fast hash of the whole frame (equal
// frames are neither rendered nor swapped) and the triangle record that frame_damage diffs.
// Reads ImDrawData only; no GL.
#pragma once
#include <imgui.h>

#include <cstdint>
#include <vector>

#include "app/frame_damage.h"

namespace tarn {

// 64-bit hashes over every list's commands (clip rectangle, texture, offsets), vertices and
// indices with the display geometry, one per list, and of the whole frame.
struct DrawDataHashes {
  uint64_t frame = 0;
  std::vector<uint64_t> lists;
};
DrawDataHashes hash_draw_data(const ImDrawData& data);
uint64_t draw_data_hash(const ImDrawData& data);

// The scissor box the OpenGL backend gives a command, in framebuffer pixels (top-left origin).
PixelRect command_scissor(const ImDrawData& data, const ImDrawCmd& cmd, int fb_height);

// Every triangle in drawing order, keyed by texture, scissor box and vertices; triangles fully
// clipped away are left out. Callback commands make the record unusable: empty with width 0.
// Lists whose hash is in `previous` (same framebuffer size) take their triangles from it.
DrawRecord record_draw_data(const ImDrawData& data, const DrawDataHashes& hashes, const DrawRecord* previous);
DrawRecord record_draw_data(const ImDrawData& data);

}  // namespace tarn
