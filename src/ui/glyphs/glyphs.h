// The glyph layer. Debian's ImGui has 16-bit characters: a code point above U+FFFF would draw as
// U+FFFD and come back changed from a text field. Every code point that ImGui cannot hold (and
// every real private-use character inside our slot range) is given a private-use slot, one fixed
// bijection for the process; its glyph is rasterised with FreeType (colour emoji where the font
// has one, Symbola or an installed font for the rest, a box when no font has it) into the font atlas as a custom glyph.
//  - every text handed to ImGui goes through to_display(); every text a field hands back
//    goes through from_display();
//  - the atlas holds what is drawn: ASCII, the interface's own symbols, and every other code
//    point the first time it passes through to_display(), whatever its plane or script. A
//    character none of our fonts has comes from an installed font the system names (opened
//    then, not before); one no installed font has shows ImGui's fallback mark and asks for
//    nothing, so it never holds a frame back. New glyphs are rasterised between
//    frames (update_atlas) into free room of the texture, which starts small and doubles when
//    full; only the changed rectangle needs uploading. A new size starts the atlas over.
//  - three fonts share the atlas and every glyph: the interface font, the code font and the
//    interface font at the heading size (a heading's glyphs are drawn at their own size, never
//    scaled up from the body text's).
//  - colour glyphs are marked Colored in the font, so ImGui draws them white-tinted (their own
//    colours) with the text colour's alpha: weak and disabled text dims emoji as it dims text.
//  - the layer also keeps the context's UiStyle (ui/style.h) and bridges the clipboard, so a
//    copy or paste through ImGui keeps every character.
// Reached through ImGui::GetIO().UserData, so views need no global of their own.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/glyphs/atlas_packer.h"
#include "ui/glyphs/glyph_raster.h"
#include "ui/style.h"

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

// The interface font's size in pixels (DejaVu Sans; ImGui's size is the line height).
inline constexpr float UI_FONT_SIZE = 14.0f;
// Headings: the interface font at this size.
inline constexpr float UI_HEADING_SIZE = 20.0f;

// What the font texture needs after update_atlas: all of it (a new texture, or one that grew),
// or only `rect` of the atlas's RGBA32 pixels.
struct AtlasUpload {
  bool whole = false;
  AtlasRect rect;
};

class GlyphLayer {
 public:
  explicit GlyphLayer(FontPaths paths = default_font_paths());
  ~GlyphLayer();
  GlyphLayer(const GlyphLayer&) = delete;
  GlyphLayer& operator=(const GlyphLayer&) = delete;

  // Sizes in pixels. The atlas is started over by the next update_atlas.
  void set_sizes(float ui_size, float mono_size);
  float ui_size() const { return ui_size_; }
  float mono_size() const { return mono_size_; }

  // Maps code points ImGui cannot hold to their private-use slots and records every code point
  // whose glyph the atlas still lacks (BMP ones too: pass every character you draw, not only
  // the ones above U+FFFF, or rarer scripts and symbols stay ImGui's fallback mark). Any bytes
  // in, valid UTF-8 out: an invalid byte shows as U+FFFD.
  std::string to_display(std::string_view utf8);
  char32_t to_display(char32_t cp);
  // The inverse: slots back to the code points they stand for.
  std::string from_display(std::string_view display) const;
  char32_t from_display(char32_t cp) const;

  // True when a new code point or size waits for the atlas.
  bool needs_rebuild() const;
  // Brings `atlas` up to date: the first call (and one after a size change) sets up the fonts
  // and the texture; later calls add the glyphs asked for since, leaving the others where they
  // are. Says what the host must upload; none when nothing changed. Call between frames only.
  std::optional<AtlasUpload> update_atlas(ImFontAtlas* atlas);

  ImFont* ui_font() const { return ui_font_; }
  ImFont* mono_font() const { return mono_font_; }
  ImFont* heading_font() const { return heading_font_; }
  // Where the interface font's glyph for `cp` came from; none when `cp` has no glyph in the
  // atlas (yet).
  std::optional<GlyphSource> built_source(char32_t cp) const;
  // Installed fonts opened for characters our fonts lack, and whether the system's font list
  // was read at all: neither happens before such a character is shown.
  size_t fallback_fonts_opened() const;
  bool font_list_read() const;

  // The style values of the context (set by apply_appearance).
  const UiStyle& style() const;
  void set_style(const UiStyle& style);

  // The layer of the current ImGui context (io.UserData); null when none is installed.
  static GlyphLayer* current();
  // Installs the layer in the current context and wraps the context's clipboard functions
  // (install after the platform backend, which sets them).
  void install_in_current_context();

  // The clipboard bridge, called through ImGui's clipboard hooks: what the system clipboard
  // holds, as display text; and display text stored on the clipboard as the real characters.
  const char* bridge_get();
  void bridge_set(const char* display_text);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float ui_size_ = UI_FONT_SIZE;
  float mono_size_ = 14.0f;
  ImFont* ui_font_ = nullptr;
  ImFont* mono_font_ = nullptr;
  ImFont* heading_font_ = nullptr;
};

// Shorthand for views: to_display through the current layer (unchanged text without one).
std::string display(std::string_view utf8);
// The inverse for text read back from ImGui.
std::string from_display(std::string_view display_text);

}  // namespace tarn
