// The glyph layer. Debian's ImGui has 16-bit characters: a code point above U+FFFF would draw as
// U+FFFD and come back changed from a text field. Every code point that ImGui cannot hold (and
// every real private-use character inside our slot range) is given a private-use slot, one fixed
// bijection for the process; its glyph is rasterised with FreeType (colour emoji where the font
// has one, Symbola for the rest) into the font atlas as a custom glyph.
//  - every text handed to ImGui goes through to_display(); every text a field hands back
//    goes through from_display();
//  - the atlas is rebuilt between frames (rebuild_if_needed), never during one.
// Reached through ImGui::GetIO().UserData, so views need no global of their own.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct ImFont;
struct ImFontAtlas;

namespace tarn {

struct FontPaths {
  std::string ui;        // DejaVu Sans
  std::string mono;      // DejaVu Sans Mono
  std::string symbols;   // Symbola
  std::string emoji;     // Noto Color Emoji
  std::string powerline; // PowerlineSymbols (the branch mark U+E0A0)
};
// The Debian locations of the fonts above.
FontPaths default_font_paths();

class GlyphLayer {
 public:
  explicit GlyphLayer(FontPaths paths = default_font_paths());
  ~GlyphLayer();
  GlyphLayer(const GlyphLayer&) = delete;
  GlyphLayer& operator=(const GlyphLayer&) = delete;

  // Sizes in pixels. The atlas is (re)built by rebuild_if_needed.
  void set_sizes(float ui_size, float mono_size);
  float ui_size() const { return ui_size_; }
  float mono_size() const { return mono_size_; }

  // Maps code points ImGui cannot hold to their private-use slots (recording the ones whose
  // glyphs the atlas still lacks). Valid UTF-8 in, valid UTF-8 out.
  std::string to_display(std::string_view utf8);
  char32_t to_display(char32_t cp);
  // The inverse: slots back to the code points they stand for.
  std::string from_display(std::string_view display) const;
  char32_t from_display(char32_t cp) const;

  // True when a new code point or size waits for the atlas.
  bool needs_rebuild() const;
  // Rebuilds `atlas` (fonts, custom glyphs, pixels) when needed; true when it did, so the host
  // must upload the font texture again. Call between frames only.
  bool rebuild_if_needed(ImFontAtlas* atlas);

  ImFont* ui_font() const { return ui_font_; }
  ImFont* mono_font() const { return mono_font_; }

  // The layer of the current ImGui context (io.UserData); null when none is installed.
  static GlyphLayer* current();
  void install_in_current_context();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float ui_size_ = 14.0f;
  float mono_size_ = 14.0f;
  ImFont* ui_font_ = nullptr;
  ImFont* mono_font_ = nullptr;
};

// Shorthand for views: to_display through the current layer (unchanged text without one).
std::string display(std::string_view utf8);

}  // namespace tarn
