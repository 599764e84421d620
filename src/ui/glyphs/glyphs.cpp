// The glyph layer: slots, the code points we ask the atlas for, the atlas that grows glyph by
// glyph, and the clipboard bridge. Pixels come from glyph_raster.cpp, places from atlas_packer.
#include "ui/glyphs/glyphs.h"

#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/utf8.h"

namespace tarn {
namespace {

constexpr char32_t SLOT_FIRST = 0xE100;  // U+E0A0..U+E0FF stay free for the Powerline marks
constexpr char32_t SLOT_LAST = 0xF8FF;

bool needs_slot(char32_t cp) { return cp > 0xFFFF || (cp >= SLOT_FIRST && cp <= SLOT_LAST); }

// What every atlas holds from the start besides ASCII: the symbols of the program's own labels
// (so a label drawn without to_display still finds its glyph), the ellipsis ImGui elides with
// and the replacement mark. Everything else is added when first shown.
constexpr char32_t INTERFACE_CHARACTERS[] = {
    0x00B7, 0x00D7, 0x2014, 0x2026, 0x2139, 0x2191, 0x2193, 0x21A9, 0x21E4, 0x21E5, 0x21E7, 0x2212,
    0x22EF, 0x2303, 0x2318, 0x2325, 0x23CE, 0x23E9, 0x23EA, 0x23ED, 0x23EE, 0x25B6, 0x25BC, 0x25BE,
    0x25C0, 0x25CF, 0x25E7, 0x25E8, 0x25EB, 0x2699, 0x26A0, 0x26A1, 0x2705, 0x270F, 0x2713, 0x2795,
    0x2796, 0x27F2, 0x27F3, 0x2B06, 0x2B07, 0xE0A0, 0xFFFD,
};

// The texture's first size and the largest it may grow to.
constexpr int ATLAS_FIRST_SIDE = 512;
constexpr int ATLAS_MAX_SIDE = 4096;

// Zero-width characters that some fonts draw as a visible box; they always get an invisible
// glyph of ours, whoever draws them (an emoji's variation selector U+FE0F above all).
constexpr char32_t INVISIBLE_BMP_RANGES[][2] = {
    {0x200B, 0x200F}, {0x2060, 0x2064}, {0xFE00, 0xFE0F}, {0xFEFF, 0xFEFF},
};

class Bits {
 public:
  Bits() : words_(0x10000 / 64, 0) {}
  bool test(char32_t cp) const { return (words_[cp >> 6] >> (cp & 63)) & 1; }
  void set(char32_t cp) { words_[cp >> 6] |= uint64_t{1} << (cp & 63); }

 private:
  std::vector<uint64_t> words_;
};

// A glyph the fonts hold or will hold: the code point it shows and its character in ImGui.
struct GlyphId {
  char32_t cp = 0;
  ImWchar id = 0;
};

const char* bridged_get_clipboard(void* user);
void bridged_set_clipboard(void* user, const char* text);

}  // namespace

struct GlyphLayer::Impl {
  explicit Impl(const FontPaths& p) : faces(p) {}
  FontFaces faces;
  std::unordered_map<char32_t, char32_t> to_slot;
  std::unordered_map<char32_t, char32_t> from_slot;
  char32_t next_slot = SLOT_FIRST;
  Bits checked;                   // BMP code points already looked at
  std::vector<GlyphId> present;   // in both fonts of the atlas
  std::vector<GlyphId> pending;   // asked for, not in the atlas yet
  std::unordered_map<char32_t, GlyphSource> built;
  AtlasPacker packer{ATLAS_FIRST_SIDE, ATLAS_FIRST_SIDE, ATLAS_MAX_SIDE};
  bool start_over = true;         // first build, or new sizes
  bool default_font = false;      // no text face: ImGui's own font, built once
  UiStyle style = make_ui_style(Theme::OneDark, 14.0f);

  // The clipboard functions the backend installed, which the bridge calls.
  const char* (*next_get)(void*) = nullptr;
  void (*next_set)(void*, const char*) = nullptr;
  void* next_user = nullptr;
  std::string clipboard;  // the display copy handed to ImGui

  void note_bmp(char32_t cp) {
    if (checked.test(cp)) return;
    checked.set(cp);
    if (faces.text_faces_cover(cp) || faces.emoji_covers(cp) || is_invisible_code_point(cp) ||
        faces.fallback_covers(cp))
      pending.push_back({cp, static_cast<ImWchar>(cp)});
  }

  void start_atlas(ImFontAtlas* atlas, ImFont*& ui, ImFont*& mono, ImFont*& heading, float ui_size, float mono_size);
  void grow_texture(ImFontAtlas* atlas, int old_w, int old_h);
  void add_glyph(ImFontAtlas* atlas, ImFont* font, FontRole role, float size, GlyphId want);
};

FontPaths default_font_paths() {
  return FontPaths{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                   "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
                   "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                   "/usr/share/fonts/opentype/PowerlineSymbols.otf"};
}

GlyphLayer::GlyphLayer(FontPaths paths) : impl_(std::make_unique<Impl>(paths)) {
  for (char32_t cp = 0x20; cp < 0x7F; ++cp) impl_->pending.push_back({cp, static_cast<ImWchar>(cp)});
  for (char32_t cp : INTERFACE_CHARACTERS) impl_->note_bmp(cp);
  // Invisible characters get their empty glyph whoever draws them.
  for (const auto& r : INVISIBLE_BMP_RANGES)
    for (char32_t cp = r[0]; cp <= r[1]; ++cp) impl_->note_bmp(cp);
}

GlyphLayer::~GlyphLayer() = default;

void GlyphLayer::set_sizes(float ui_size, float mono_size) {
  if (ui_size != ui_size_ || mono_size != mono_size_) impl_->start_over = true;
  ui_size_ = ui_size;
  mono_size_ = mono_size;
}

// ---- the bijection -------------------------------------------------------------------------

char32_t GlyphLayer::to_display(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  if (!needs_slot(cp)) {
    if (cp >= 0x80) impl_->note_bmp(cp);
    return cp;
  }
  auto it = impl_->to_slot.find(cp);
  if (it != impl_->to_slot.end()) return it->second;
  if (impl_->next_slot > SLOT_LAST) return 0xFFFD;
  char32_t slot = impl_->next_slot++;
  impl_->to_slot[cp] = slot;
  impl_->from_slot[slot] = cp;
  impl_->pending.push_back({cp, static_cast<ImWchar>(slot)});
  return slot;
}

std::string GlyphLayer::to_display(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    size_t ascii = i;
    while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
    out.append(utf8.data() + i, ascii - i);
    i = ascii;
    if (i >= utf8.size()) break;
    size_t len = 0;
    char32_t cp = decode_utf8(utf8, i, &len);
    if (len == 0) break;
    append_utf8(out, to_display(cp));
    i += len;
  }
  return out;
}

char32_t GlyphLayer::from_display(char32_t cp) const {
  auto it = impl_->from_slot.find(cp);
  return it == impl_->from_slot.end() ? cp : it->second;
}

std::string GlyphLayer::from_display(std::string_view display) const {
  std::string out;
  out.reserve(display.size());
  size_t i = 0;
  while (i < display.size()) {
    size_t len = 0;
    char32_t cp = decode_utf8(display, i, &len);
    if (len == 0) break;
    if (cp < 0xE000 || cp > SLOT_LAST) out.append(display.data() + i, len);
    else append_utf8(out, from_display(cp));
    i += len;
  }
  return out;
}

// ---- the atlas -----------------------------------------------------------------------------

bool GlyphLayer::needs_rebuild() const {
  return !impl_->default_font && (impl_->start_over || !impl_->pending.empty());
}

size_t GlyphLayer::fallback_fonts_opened() const { return impl_->faces.fallback_fonts_opened(); }
bool GlyphLayer::font_list_read() const { return impl_->faces.font_list_read(); }

std::optional<GlyphSource> GlyphLayer::built_source(char32_t cp) const {
  auto it = impl_->built.find(cp);
  if (it == impl_->built.end()) return std::nullopt;
  return it->second;
}

namespace {

ImFont* fresh_font(ImFontAtlas* atlas, ImFont* font, const LineMetrics& m, float size) {
  if (!font) {
    font = IM_NEW(ImFont)();
    atlas->Fonts.push_back(font);
  }
  font->ClearOutputData();
  font->ContainerAtlas = atlas;
  font->FontSize = size;
  font->Ascent = m.ascent;
  font->Descent = m.descent;
  font->FallbackChar = static_cast<ImWchar>(0xFFFD);
  return font;
}

// Texture coordinates of every glyph of `font` after the texture grew from old to new size.
void rescale_uvs(ImFont* font, float sx, float sy) {
  for (ImFontGlyph& g : font->Glyphs) {
    g.U0 *= sx;
    g.U1 *= sx;
    g.V0 *= sy;
    g.V1 *= sy;
  }
}

}  // namespace

void GlyphLayer::Impl::start_atlas(ImFontAtlas* atlas, ImFont*& ui, ImFont*& mono, ImFont*& heading, float ui_size,
                                   float mono_size) {
  if (!atlas->ConfigData.empty()) {  // built by ImGui before: start from nothing
    atlas->Clear();
    ui = mono = heading = nullptr;
  }
  atlas->ClearTexData();
  atlas->Flags |= ImFontAtlasFlags_NoBakedLines | ImFontAtlasFlags_NoMouseCursors;
  atlas->TexGlyphPadding = 1;
  packer = AtlasPacker(ATLAS_FIRST_SIDE, ATLAS_FIRST_SIDE, ATLAS_MAX_SIDE);
  atlas->TexWidth = packer.width();
  atlas->TexHeight = packer.height();
  const size_t bytes = static_cast<size_t>(atlas->TexWidth) * atlas->TexHeight * 4;
  atlas->TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(bytes));
  std::memset(atlas->TexPixelsRGBA32, 0, bytes);
  atlas->TexUvScale = ImVec2(1.0f / atlas->TexWidth, 1.0f / atlas->TexHeight);
  atlas->TexPixelsUseColors = true;
  // A white block for ImGui's shapes (lines, rectangles, the caret).
  AtlasRect white = *packer.place(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) atlas->TexPixelsRGBA32[(white.y + y) * atlas->TexWidth + white.x + x] = 0xFFFFFFFFu;
  atlas->TexUvWhitePixel = ImVec2((white.x + 1.0f) * atlas->TexUvScale.x, (white.y + 1.0f) * atlas->TexUvScale.y);
  atlas->TexReady = true;

  ui = fresh_font(atlas, ui, faces.metrics(FontRole::Ui, ui_size), ui_size);
  mono = fresh_font(atlas, mono, faces.metrics(FontRole::Mono, mono_size), mono_size);
  heading = fresh_font(atlas, heading, faces.metrics(FontRole::Ui, UI_HEADING_SIZE), UI_HEADING_SIZE);
  // Everything the old atlas held comes back at the new sizes.
  present.insert(present.end(), pending.begin(), pending.end());
  pending = std::move(present);
  present.clear();
  built.clear();
}

void GlyphLayer::Impl::grow_texture(ImFontAtlas* atlas, int old_w, int old_h) {
  const int w = packer.width(), h = packer.height();
  auto* pixels = static_cast<unsigned int*>(IM_ALLOC(static_cast<size_t>(w) * h * 4));
  std::memset(pixels, 0, static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < old_h; ++y)
    std::memcpy(pixels + static_cast<size_t>(y) * w, atlas->TexPixelsRGBA32 + static_cast<size_t>(y) * old_w,
                static_cast<size_t>(old_w) * 4);
  IM_FREE(atlas->TexPixelsRGBA32);
  atlas->TexPixelsRGBA32 = pixels;
  atlas->TexWidth = w;
  atlas->TexHeight = h;
  atlas->TexUvScale = ImVec2(1.0f / w, 1.0f / h);
  const float sx = static_cast<float>(old_w) / w, sy = static_cast<float>(old_h) / h;
  for (ImFont* font : atlas->Fonts) rescale_uvs(font, sx, sy);
  atlas->TexUvWhitePixel = ImVec2(atlas->TexUvWhitePixel.x * sx, atlas->TexUvWhitePixel.y * sy);
}

void GlyphLayer::Impl::add_glyph(ImFontAtlas* atlas, ImFont* font, FontRole role, float size, GlyphId want) {
  GlyphBitmap g = faces.render(want.cp, role, size);
  const int old_w = atlas->TexWidth, old_h = atlas->TexHeight;
  std::optional<AtlasRect> r = packer.place(g.width, g.height);
  if (packer.take_grown()) grow_texture(atlas, old_w, old_h);
  if (!r) return;  // the largest texture is full: this glyph shows ImGui's fallback mark
  for (int y = 0; y < g.height; ++y)
    std::memcpy(atlas->TexPixelsRGBA32 + static_cast<size_t>(r->y + y) * atlas->TexWidth + r->x,
                g.rgba.data() + static_cast<size_t>(y) * g.width * 4, static_cast<size_t>(g.width) * 4);
  const ImVec2 uv = atlas->TexUvScale;
  font->AddGlyph(nullptr, want.id, g.offset_x, g.offset_y, g.offset_x + g.width, g.offset_y + g.height, r->x * uv.x,
                 r->y * uv.y, (r->x + g.width) * uv.x, (r->y + g.height) * uv.y, g.advance);
  font->Glyphs.back().Colored = g.colour();
  if (role == FontRole::Ui) built[want.cp] = g.source;
}

std::optional<AtlasUpload> GlyphLayer::update_atlas(ImFontAtlas* atlas) {
  Impl& d = *impl_;
  if (!needs_rebuild()) return std::nullopt;
  if (!d.faces.has_text_face()) {
    // No font file could be opened: ImGui's own font keeps the program usable.
    atlas->Clear();
    ui_font_ = mono_font_ = heading_font_ = atlas->AddFontDefault();
    atlas->Build();
    d.default_font = true;
    d.pending.clear();
    if (ImGui::GetCurrentContext() && ImGui::GetIO().Fonts == atlas) ImGui::GetIO().FontDefault = ui_font_;
    return AtlasUpload{true, AtlasRect{0, 0, atlas->TexWidth, atlas->TexHeight}};
  }
  const bool fresh = d.start_over;
  if (fresh) {
    d.start_atlas(atlas, ui_font_, mono_font_, heading_font_, ui_size_, mono_size_);
    d.start_over = false;
    if (ImGui::GetCurrentContext() && ImGui::GetIO().Fonts == atlas) ImGui::GetIO().FontDefault = ui_font_;
  }
  // The tab glyph that BuildLookupTable appends goes, so that it can be made again after the
  // new glyphs (it copies the space's).
  for (ImFont* font : {ui_font_, mono_font_, heading_font_})
    if (!font->Glyphs.empty() && font->Glyphs.back().Codepoint == '\t') font->Glyphs.pop_back();
  const int old_w = atlas->TexWidth, old_h = atlas->TexHeight;
  for (const GlyphId& want : d.pending) {
    for (auto [font, role, size] : {std::tuple{ui_font_, FontRole::Ui, ui_size_},
                                    std::tuple{mono_font_, FontRole::Mono, mono_size_},
                                    std::tuple{heading_font_, FontRole::Ui, UI_HEADING_SIZE}})
      d.add_glyph(atlas, font, role, size, want);
    d.present.push_back(want);
  }
  const bool grown = atlas->TexWidth != old_w || atlas->TexHeight != old_h;
  d.pending.clear();
  for (ImFont* font : {ui_font_, mono_font_, heading_font_}) font->BuildLookupTable();
  AtlasRect dirty = d.packer.take_dirty();
  if (fresh || grown) return AtlasUpload{true, AtlasRect{0, 0, atlas->TexWidth, atlas->TexHeight}};
  if (dirty.w == 0) return std::nullopt;
  return AtlasUpload{false, dirty};
}

// ---- style, context, clipboard -------------------------------------------------------------

const UiStyle& GlyphLayer::style() const { return impl_->style; }
void GlyphLayer::set_style(const UiStyle& style) { impl_->style = style; }

GlyphLayer* GlyphLayer::current() {
  if (!ImGui::GetCurrentContext()) return nullptr;
  return static_cast<GlyphLayer*>(ImGui::GetIO().UserData);
}

namespace {

const char* bridged_get_clipboard(void* user) {
  auto* layer = static_cast<GlyphLayer*>(user);
  return layer ? layer->bridge_get() : nullptr;
}

void bridged_set_clipboard(void* user, const char* text) {
  if (auto* layer = static_cast<GlyphLayer*>(user)) layer->bridge_set(text);
}

}  // namespace

const char* GlyphLayer::bridge_get() {
  const char* raw = impl_->next_get ? impl_->next_get(impl_->next_user) : nullptr;
  if (!raw) return nullptr;
  impl_->clipboard = to_display(std::string_view(raw));
  return impl_->clipboard.c_str();
}

void GlyphLayer::bridge_set(const char* text) {
  if (impl_->next_set) impl_->next_set(impl_->next_user, from_display(std::string_view(text ? text : "")).c_str());
}

void GlyphLayer::install_in_current_context() {
  ImGuiIO& io = ImGui::GetIO();
  io.UserData = this;
  if (io.GetClipboardTextFn != &bridged_get_clipboard) {
    impl_->next_get = io.GetClipboardTextFn;
    impl_->next_set = io.SetClipboardTextFn;
    impl_->next_user = io.ClipboardUserData;
    io.GetClipboardTextFn = &bridged_get_clipboard;
    io.SetClipboardTextFn = &bridged_set_clipboard;
    io.ClipboardUserData = this;
  }
}

std::string display(std::string_view utf8) {
  GlyphLayer* g = GlyphLayer::current();
  return g ? g->to_display(utf8) : std::string(utf8);
}

std::string from_display(std::string_view display_text) {
  GlyphLayer* g = GlyphLayer::current();
  return g ? g->from_display(display_text) : std::string(display_text);
}

}  // namespace tarn
