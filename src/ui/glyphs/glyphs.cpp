// The glyph layer: slots, the BMP coverage we ask the atlas for, the atlas rebuild and the
// clipboard bridge. Pixels come from glyph_raster.cpp.
#include "ui/glyphs/glyphs.h"

#include <imgui.h>
#include <imgui_freetype.h>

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

// What every atlas holds from the start: the scripts and symbol blocks the program's own labels
// and most code use. Other BMP characters are added when first shown.
constexpr char32_t BASE_RANGES[][2] = {
    {0x0020, 0x007E}, {0x00A0, 0x036F}, {0x0370, 0x03FF}, {0x0400, 0x04FF}, {0x2000, 0x206F},
    {0x2070, 0x20CF}, {0x2100, 0x214F}, {0x2190, 0x23FF}, {0x2500, 0x27BF}, {0x27F0, 0x27FF},
    {0x2800, 0x28FF}, {0x2B00, 0x2B2F}, {0xE0A0, 0xE0FF}, {0xFFFD, 0xFFFD},
};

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
  void clear(char32_t cp) { words_[cp >> 6] &= ~(uint64_t{1} << (cp & 63)); }

 private:
  std::vector<uint64_t> words_;
};

struct PendingGlyph {
  int rect = -1;
  ImFont* font = nullptr;
  ImWchar id = 0;
  const GlyphBitmap* bitmap = nullptr;
};

const char* bridged_get_clipboard(void* user);
void bridged_set_clipboard(void* user, const char* text);

}  // namespace

struct GlyphLayer::Impl {
  explicit Impl(const FontPaths& p) : paths(p), faces(p) {}
  FontPaths paths;
  FontFaces faces;
  std::unordered_map<char32_t, char32_t> to_slot;
  std::unordered_map<char32_t, char32_t> from_slot;
  std::vector<char32_t> slotted;      // code points in slot order
  std::vector<char32_t> custom_bmp;   // BMP code points only the emoji font has, or invisible ones
  char32_t next_slot = SLOT_FIRST;
  Bits wanted;   // BMP code points asked of the fonts
  Bits checked;  // BMP code points already looked at
  std::vector<ImWchar> ranges;  // must outlive the atlas's fonts
  std::unordered_map<char32_t, GlyphSource> built;
  bool dirty = true;
  UiStyle style = make_ui_style(Theme::OneDark, 14.0f);

  // The clipboard functions the backend installed, which the bridge calls.
  const char* (*next_get)(void*) = nullptr;
  void (*next_set)(void*, const char*) = nullptr;
  void* next_user = nullptr;
  std::string clipboard;  // the display copy handed to ImGui

  void note_bmp(char32_t cp) {
    if (checked.test(cp)) return;
    checked.set(cp);
    if (faces.text_faces_cover(cp)) {
      wanted.set(cp);
      dirty = true;
    } else if (faces.emoji_covers(cp) || is_invisible_code_point(cp)) {
      custom_bmp.push_back(cp);
      dirty = true;
    }
  }

  void build_ranges() {
    ranges.clear();
    char32_t cp = 0x20;
    while (cp <= 0xFFFF) {
      if (!wanted.test(cp)) {
        ++cp;
        continue;
      }
      char32_t start = cp;
      while (cp + 1 <= 0xFFFF && wanted.test(cp + 1)) ++cp;
      ranges.push_back(static_cast<ImWchar>(start));
      ranges.push_back(static_cast<ImWchar>(cp));
      ++cp;
    }
    ranges.push_back(0);
  }
};

FontPaths default_font_paths() {
  return FontPaths{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                   "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
                   "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                   "/usr/share/fonts/opentype/PowerlineSymbols.otf"};
}

GlyphLayer::GlyphLayer(FontPaths paths) : impl_(std::make_unique<Impl>(paths)) {
  for (const auto& r : BASE_RANGES)
    for (char32_t cp = r[0]; cp <= r[1]; ++cp) {
      impl_->checked.set(cp);
      impl_->wanted.set(cp);
    }
  for (const auto& r : INVISIBLE_BMP_RANGES)
    for (char32_t cp = r[0]; cp <= r[1]; ++cp) {
      impl_->checked.set(cp);
      impl_->wanted.clear(cp);
      impl_->custom_bmp.push_back(cp);
    }
}

GlyphLayer::~GlyphLayer() = default;

void GlyphLayer::set_sizes(float ui_size, float mono_size) {
  if (ui_size != ui_size_ || mono_size != mono_size_) impl_->dirty = true;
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
  impl_->slotted.push_back(cp);
  impl_->dirty = true;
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

bool GlyphLayer::needs_rebuild() const { return impl_->dirty; }

std::optional<GlyphSource> GlyphLayer::built_source(char32_t cp) const {
  auto it = impl_->built.find(cp);
  if (it == impl_->built.end()) return std::nullopt;
  return it->second;
}

bool GlyphLayer::rebuild_if_needed(ImFontAtlas* atlas) {
  if (!impl_->dirty) return false;
  Impl& d = *impl_;
  d.dirty = false;
  atlas->Clear();
  atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  d.build_ranges();
  static const ImWchar powerline_ranges[] = {0xE0A0, 0xE0FF, 0};

  auto add = [&](const std::string& data, float size, bool merge, const ImWchar* ranges) -> ImFont* {
    if (data.empty()) return nullptr;
    ImFontConfig c;
    c.FontDataOwnedByAtlas = false;  // the bytes live in FontFaces for the whole process
    c.MergeMode = merge;
    c.PixelSnapH = true;
    c.OversampleH = 1;
    return atlas->AddFontFromMemoryTTF(const_cast<char*>(data.data()), static_cast<int>(data.size()), size, &c,
                                       ranges);
  };
  auto add_family = [&](const std::string& primary, float size) -> ImFont* {
    ImFont* f = add(primary, size, false, d.ranges.data());
    if (!f) {
      ImFontConfig c;
      c.SizePixels = size;
      f = atlas->AddFontDefault(&c);
    }
    add(d.faces.symbols_data(), size, true, d.ranges.data());
    add(d.faces.powerline_data(), size, true, powerline_ranges);
    return f;
  };
  ui_font_ = add_family(d.faces.ui_data(), ui_size_);
  mono_font_ = add_family(d.faces.mono_data(), mono_size_);

  // Reserve our own glyphs in both fonts; their pixels are written after the build.
  std::vector<PendingGlyph> pending;
  std::vector<std::pair<char32_t, ImWchar>> customs;
  for (char32_t cp : d.slotted) customs.emplace_back(cp, static_cast<ImWchar>(d.to_slot[cp]));
  for (char32_t cp : d.custom_bmp) customs.emplace_back(cp, static_cast<ImWchar>(cp));
  d.built.clear();
  for (auto [font, role, size] : {std::tuple{ui_font_, FontRole::Ui, ui_size_},
                                  std::tuple{mono_font_, FontRole::Mono, mono_size_}}) {
    for (auto [cp, id] : customs) {
      const GlyphBitmap& g = d.faces.render(cp, role, size);
      int rect = atlas->AddCustomRectFontGlyph(font, id, g.width, g.height, g.advance, ImVec2(g.offset_x, g.offset_y));
      pending.push_back({rect, font, id, &g});
      if (role == FontRole::Ui) d.built[cp] = g.source;
    }
  }

  if (!atlas->Build()) {
    // A font file that FreeType cannot read: keep the program usable with ImGui's own font.
    atlas->Clear();
    ui_font_ = mono_font_ = atlas->AddFontDefault();
    atlas->Build();
    pending.clear();
    d.built.clear();
  }

  unsigned char* pixels = nullptr;
  int tex_w = 0, tex_h = 0;
  atlas->GetTexDataAsRGBA32(&pixels, &tex_w, &tex_h);
  for (const PendingGlyph& p : pending) {
    const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(p.rect);
    if (!pixels || !r->IsPacked() || r->X + r->Width > tex_w || r->Y + r->Height > tex_h) continue;
    const GlyphBitmap& g = *p.bitmap;
    for (int y = 0; y < g.height; ++y)
      std::memcpy(pixels + ((static_cast<size_t>(r->Y) + y) * tex_w + r->X) * 4,
                  g.rgba.data() + static_cast<size_t>(y) * g.width * 4, static_cast<size_t>(g.width) * 4);
    if (g.colour())
      if (auto* glyph = const_cast<ImFontGlyph*>(p.font->FindGlyphNoFallback(p.id))) glyph->Colored = 1;
  }
  atlas->TexPixelsUseColors = true;
  if (ImGui::GetCurrentContext() && ImGui::GetIO().Fonts == atlas) ImGui::GetIO().FontDefault = ui_font_;
  return true;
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
