// Linux: fontconfig. Each spacing's list is fontconfig's full sort for "monospace" or
// "sans-serif" (every installed font, best first), read once from its cache; for monospace the
// fixed-pitch fonts are moved to the front, keeping their order. A look-up walks the list and
// takes the first font whose character set has the code point. A union of all the sets answers
// "no font has it" with one search, so text full of unassigned code points costs no walk per
// character. Reading the configuration and caches takes some milliseconds, once.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/font_finder/font_finder.h"

namespace tarn {
namespace {

struct Candidate {
  FontFile file;
  FcCharSet* charset = nullptr;  // owned by the sorted set it came from
  bool fixed_pitch = false;
};

// fontconfig marks most fixed-pitch fonts by their spacing; CJK ones, whose ideographs are twice
// as wide as their Latin letters, carry no spacing at all and are known by their family name.
bool is_fixed_pitch(FcPattern* font, const std::string& family) {
  int spacing = FC_PROPORTIONAL;
  if (FcPatternGetInteger(font, FC_SPACING, 0, &spacing) == FcResultMatch && spacing != FC_PROPORTIONAL) return true;
  return family.find("Mono") != std::string::npos;
}

struct SortedFonts {
  FcFontSet* set = nullptr;
  std::vector<Candidate> fonts;
};

}  // namespace

struct FontFinder::Impl {
  FcConfig* config = nullptr;
  bool config_failed = false;
  std::array<std::optional<SortedFonts>, 2> sorted;  // by FontSpacing
  FcCharSet* any = nullptr;  // union of every usable font's characters

  ~Impl() {
    for (auto& s : sorted)
      if (s && s->set) FcFontSetDestroy(s->set);
    if (any) FcCharSetDestroy(any);
    if (config) FcConfigDestroy(config);
  }

  bool ensure_config() {
    if (config) return true;
    if (config_failed) return false;
    config = FcInitLoadConfigAndFonts();
    config_failed = config == nullptr;
    return config != nullptr;
  }

  SortedFonts& sorted_for(FontSpacing spacing) {
    auto& slot = sorted[static_cast<size_t>(spacing)];
    if (slot) return *slot;
    slot.emplace();
    if (!ensure_config()) return *slot;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY,
                       reinterpret_cast<const FcChar8*>(spacing == FontSpacing::Monospace ? "monospace" : "sans-serif"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    slot->set = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (!slot->set) return *slot;
    const bool build_union = any == nullptr;
    if (build_union) any = FcCharSetCreate();
    for (int i = 0; i < slot->set->nfont; ++i) {
      FcPattern* font = slot->set->fonts[i];
      FcChar8* file = nullptr;
      FcCharSet* charset = nullptr;
      FcBool scalable = FcFalse, colour = FcFalse;
      if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
      if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch || !charset) continue;
      if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
      if (FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour) continue;
      Candidate c;
      c.file.path = reinterpret_cast<const char*>(file);
      FcPatternGetInteger(font, FC_INDEX, 0, &c.file.index);
      FcChar8* family = nullptr;
      if (FcPatternGetString(font, FC_FAMILY, 0, &family) == FcResultMatch && family)
        c.file.family = reinterpret_cast<const char*>(family);
      c.charset = charset;
      c.fixed_pitch = is_fixed_pitch(font, c.file.family);
      if (build_union) FcCharSetMerge(any, charset, nullptr);
      slot->fonts.push_back(std::move(c));
    }
    if (spacing == FontSpacing::Monospace)
      std::stable_partition(slot->fonts.begin(), slot->fonts.end(), [](const Candidate& c) { return c.fixed_pitch; });
    return *slot;
  }
};

FontFinder::FontFinder() : impl_(std::make_unique<Impl>()) {}
FontFinder::~FontFinder() = default;

std::optional<FontFile> FontFinder::font_for(char32_t cp, FontSpacing spacing) {
  SortedFonts& fonts = impl_->sorted_for(spacing);
  if (!impl_->any || !FcCharSetHasChar(impl_->any, cp)) return std::nullopt;
  for (const Candidate& c : fonts.fonts)
    if (FcCharSetHasChar(c.charset, cp)) return c.file;
  return std::nullopt;
}

bool FontFinder::consulted() const { return impl_->config != nullptr || impl_->config_failed; }

}  // namespace tarn
