// Reading glyphs back out of ImGui's draw data: every textured rectangle whose corners carry a
// glyph's texture coordinates in one of the atlas's fonts, with where and how tall it was drawn.
// Lets headless tests see what text a frame really put on screen and at what size.
#pragma once
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace tarn::test {

struct DrawnGlyph {
  const ImFont* font = nullptr;
  ImWchar id = 0;  // the character ImGui holds (a private-use slot for what it cannot)
  ImVec2 min, max;
  const ImDrawList* list = nullptr;
  float height() const { return max.y - min.y; }
};

inline uint64_t uv_key(float u, float v) {
  uint32_t a, b;
  std::memcpy(&a, &u, 4);
  std::memcpy(&b, &v, 4);
  return uint64_t(a) << 32 | b;
}

// Every glyph quad of the last rendered frame, in drawing order. The fallback glyph of a font
// comes out as that font's FallbackChar.
inline std::vector<DrawnGlyph> drawn_glyphs() {
  std::multimap<uint64_t, std::pair<const ImFont*, const ImFontGlyph*>> by_corner;
  for (const ImFont* font : ImGui::GetIO().Fonts->Fonts)
    for (const ImFontGlyph& g : font->Glyphs)
      if (g.Visible) by_corner.emplace(uv_key(g.U0, g.V0), std::make_pair(font, &g));
  std::vector<DrawnGlyph> out;
  const ImDrawData* data = ImGui::GetDrawData();
  if (!data) return out;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* v = list->VtxBuffer.Data;
    for (int i = 0; i + 2 < list->VtxBuffer.Size; ++i) {
      auto [first, last] = by_corner.equal_range(uv_key(v[i].uv.x, v[i].uv.y));
      for (auto it = first; it != last; ++it) {
        const ImFontGlyph* g = it->second.second;
        if (v[i + 2].uv.x != g->U1 || v[i + 2].uv.y != g->V1) continue;
        out.push_back(DrawnGlyph{it->second.first, static_cast<ImWchar>(g->Codepoint), v[i].pos, v[i + 2].pos, list});
        break;
      }
    }
  }
  return out;
}

// The glyphs of the first run of drawn glyphs that spells `text` (ASCII, spaces skipped, as
// ImGui draws no quad for them), in one draw list; empty when the frame shows no such run.
inline std::vector<DrawnGlyph> find_drawn_text(const std::vector<DrawnGlyph>& glyphs, const std::string& text) {
  std::string letters;
  for (char c : text)
    if (c != ' ') letters.push_back(c);
  if (letters.empty()) return {};
  for (size_t start = 0; start + letters.size() <= glyphs.size(); ++start) {
    size_t k = 0;
    while (k < letters.size() && glyphs[start + k].id == static_cast<ImWchar>(letters[k]) &&
           glyphs[start + k].list == glyphs[start].list && glyphs[start + k].font == glyphs[start].font)
      ++k;
    if (k == letters.size()) return {glyphs.begin() + static_cast<long>(start), glyphs.begin() + static_cast<long>(start + k)};
  }
  return {};
}

// True when the last frame drew `text` (as find_drawn_text reads it) in a window whose name
// holds `window_part`, or in one of its child windows (whose names start with their parent's).
inline bool window_drew_text(const std::string& window_part, const std::string& text) {
  std::vector<const ImDrawList*> lists;
  for (ImGuiWindow* w : ImGui::GetCurrentContext()->Windows)
    if (w->Active && std::string(w->Name).find(window_part) != std::string::npos) lists.push_back(w->DrawList);
  std::vector<DrawnGlyph> mine;
  for (const DrawnGlyph& g : drawn_glyphs())
    for (const ImDrawList* l : lists)
      if (g.list == l) mine.push_back(g);
  return !find_drawn_text(mine, text).empty();
}

}  // namespace tarn::test
