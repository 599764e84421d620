// The FreeType side of the glyph layer: the font faces, which code points they cover, and the
// pixels of every glyph the atlas holds. Our own fonts come first; a character none of them has
// is drawn from an installed font the system names (platform/font_finder), opened the first
// time such a character is drawn and kept. No ImGui here; main thread only (FreeType faces keep
// a current size).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace tarn {

struct FontPaths;

// Which face a glyph is measured against: the interface font or the code font.
enum class FontRole : uint8_t { Ui, Mono };

// Where a custom glyph's pixels came from.
// Fallback: an installed font found through the system, for what our own fonts lack.
enum class GlyphSource : uint8_t { Emoji, TextFont, Symbols, Fallback, Box };

// A glyph ready for the atlas: straight-alpha RGBA rows, its place relative to the line's
// top-left corner, and how far the pen moves after it.
struct GlyphBitmap {
  int width = 1;
  int height = 1;
  float offset_x = 0;
  float offset_y = 0;
  float advance = 0;
  GlyphSource source = GlyphSource::Box;
  std::vector<uint8_t> rgba;  // width * height * 4

  // Colour glyphs keep their own colours; the rest are white coverage that text colour tints.
  bool colour() const { return source == GlyphSource::Emoji; }
};

// Line metrics of a face at a pixel size (ImGui's meaning: ascender - descender = size).
struct LineMetrics {
  float size = 0;
  float ascent = 0;   // rounded up, as ImGui's FreeType builder places the baseline
  float descent = 0;  // negative, rounded up likewise
  float em = 0;      // pixels per em
  float cell = 0;    // advance of "0" (the code font's cell width)
};

class FontFaces {
 public:
  explicit FontFaces(const FontPaths& paths);
  ~FontFaces();
  FontFaces(const FontFaces&) = delete;
  FontFaces& operator=(const FontFaces&) = delete;

  // True when the interface or the code font could be opened (else only ImGui's own font
  // can draw text).
  bool has_text_face() const;

  // True when a text face (interface, code, symbols, Powerline) has a glyph for `cp`.
  bool text_faces_cover(char32_t cp) const;
  bool emoji_covers(char32_t cp) const;
  // True when an installed font has it: asks the system (once per character) and opens the
  // font it names. Call only for what our own faces lack.
  bool fallback_covers(char32_t cp);
  // Installed fonts opened so far for characters our own fonts lack, and whether the system's
  // font list was read at all (both stay 0 / false until such a character is drawn).
  size_t fallback_fonts_opened() const;
  bool font_list_read() const;

  LineMetrics metrics(FontRole role, float size);

  // The glyph of `cp` for the font of `role` at `size` pixels, from the first face that has it:
  // the role's own face, the other text face, Powerline, Symbola (white coverage), the emoji
  // font (its colour bitmap scaled down), an installed font the system names (monospace first
  // for the code font), else a box outline. Above U+FFFF the emoji font comes first; for a
  // letter, mark or digit the installed font comes before Symbola. The code
  // font's glyphs advance by whole cells, as many as the character's columns (core/char_width);
  // a combining mark advances by nothing in either font and sits over the character before.
  // Not cached: the atlas keeps the pixels.
  GlyphBitmap render(char32_t cp, FontRole role, float size);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Code points that never show ink (variation selectors, zero-width joiners and spaces, tags):
// they get invisible zero-width glyphs instead of a replacement mark.
bool is_invisible_code_point(char32_t cp);

// Area-averaging downscale of premultiplied BGRA (FreeType's colour bitmaps) into straight
// RGBA of `dst_w` × `dst_h`. Exposed for tests.
std::vector<uint8_t> scale_bgra_premultiplied(const uint8_t* src, int src_w, int src_h, int src_pitch, int dst_w,
                                              int dst_h);

}  // namespace tarn
