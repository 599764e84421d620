// FIXME(foundation): colour emoji rasterisation into custom glyphs is being built; slots are
// assigned and round-trip already.
#include "ui/glyphs/glyphs.h"

#include <imgui.h>

#include <filesystem>

#include "core/utf8.h"

namespace tarn {
namespace {

constexpr char32_t SLOT_FIRST = 0xE100;  // U+E0A0..U+E0FF stay free for the Powerline marks
constexpr char32_t SLOT_LAST = 0xF8FF;

bool needs_slot(char32_t cp) { return cp > 0xFFFF || (cp >= SLOT_FIRST && cp <= SLOT_LAST); }

}  // namespace

struct GlyphLayer::Impl {
  FontPaths paths;
  std::unordered_map<char32_t, char32_t> to_slot;
  std::unordered_map<char32_t, char32_t> from_slot;
  char32_t next_slot = SLOT_FIRST;
  bool dirty = true;
  float built_ui = 0, built_mono = 0;
};

FontPaths default_font_paths() {
  return FontPaths{"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                   "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
                   "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
                   "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                   "/usr/share/fonts/opentype/PowerlineSymbols.otf"};
}

GlyphLayer::GlyphLayer(FontPaths paths) : impl_(std::make_unique<Impl>()) { impl_->paths = std::move(paths); }
GlyphLayer::~GlyphLayer() = default;

void GlyphLayer::set_sizes(float ui_size, float mono_size) {
  if (ui_size != ui_size_ || mono_size != mono_size_) impl_->dirty = true;
  ui_size_ = ui_size;
  mono_size_ = mono_size;
}

char32_t GlyphLayer::to_display(char32_t cp) {
  if (!needs_slot(cp)) return cp;
  auto it = impl_->to_slot.find(cp);
  if (it != impl_->to_slot.end()) return it->second;
  if (impl_->next_slot > SLOT_LAST) return 0xFFFD;
  char32_t slot = impl_->next_slot++;
  impl_->to_slot[cp] = slot;
  impl_->from_slot[slot] = cp;
  impl_->dirty = true;
  return slot;
}

std::string GlyphLayer::to_display(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    size_t len = 0;
    char32_t cp = decode_utf8(utf8, i, &len);
    if (len == 0) break;
    if (needs_slot(cp)) append_utf8(out, to_display(cp));
    else out.append(utf8.data() + i, len);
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
    append_utf8(out, from_display(cp));
    i += len;
  }
  return out;
}

bool GlyphLayer::needs_rebuild() const { return impl_->dirty; }

bool GlyphLayer::rebuild_if_needed(ImFontAtlas* atlas) {
  if (!impl_->dirty) return false;
  impl_->dirty = false;
  atlas->Clear();
  static const ImWchar bmp[] = {0x0020, 0xFFFF, 0};
  ImFontConfig cfg;
  cfg.OversampleH = 2;
  auto add = [&](const std::string& file, float size, bool merge) -> ImFont* {
    if (!std::filesystem::exists(file)) return nullptr;
    ImFontConfig c = cfg;
    c.MergeMode = merge;
    return atlas->AddFontFromFileTTF(file.c_str(), size, &c, bmp);
  };
  ui_font_ = add(impl_->paths.ui, ui_size_, false);
  if (!ui_font_) ui_font_ = atlas->AddFontDefault();
  add(impl_->paths.symbols, ui_size_, true);
  add(impl_->paths.powerline, ui_size_, true);
  mono_font_ = add(impl_->paths.mono, mono_size_, false);
  if (mono_font_) {
    add(impl_->paths.symbols, mono_size_, true);
    add(impl_->paths.powerline, mono_size_, true);
  } else {
    mono_font_ = ui_font_;
  }
  atlas->Build();
  return true;
}

GlyphLayer* GlyphLayer::current() {
  if (!ImGui::GetCurrentContext()) return nullptr;
  return static_cast<GlyphLayer*>(ImGui::GetIO().UserData);
}

void GlyphLayer::install_in_current_context() { ImGui::GetIO().UserData = this; }

std::string display(std::string_view utf8) {
  GlyphLayer* g = GlyphLayer::current();
  return g ? g->to_display(utf8) : std::string(utf8);
}

}  // namespace tarn
