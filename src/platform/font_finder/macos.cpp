// macOS: Core Text's cascade. A font of the wanted spacing asks the system for a font that can
// draw the character (CTFontCreateForString), and the answer's file is handed back. Core Text
// reports no face index, so index 0 is given: a face deeper in a collection is drawn from the
// collection's first face.
#include <CoreFoundation/CoreFoundation.h>
#include <CoreText/CoreText.h>

#include <array>

#include "platform/font_finder/font_finder.h"

namespace tarn {
namespace {

std::string to_string(CFStringRef s) {
  if (!s) return {};
  char buf[1024];
  return CFStringGetCString(s, buf, sizeof buf, kCFStringEncodingUTF8) ? std::string(buf) : std::string();
}

}  // namespace

struct FontFinder::Impl {
  std::array<CTFontRef, 2> base{nullptr, nullptr};  // by FontSpacing
  bool consulted = false;
  ~Impl() {
    for (CTFontRef f : base)
      if (f) CFRelease(f);
  }
  CTFontRef base_for(FontSpacing spacing) {
    CTFontRef& f = base[static_cast<size_t>(spacing)];
    if (!f) {
      consulted = true;
      f = CTFontCreateUIFontForLanguage(
          spacing == FontSpacing::Monospace ? kCTFontUIFontUserFixedPitch : kCTFontUIFontUser, 12.0, nullptr);
    }
    return f;
  }
};

FontFinder::FontFinder() : impl_(std::make_unique<Impl>()) {}
FontFinder::~FontFinder() = default;

std::optional<FontFile> FontFinder::font_for(char32_t cp, FontSpacing spacing) {
  CTFontRef base = impl_->base_for(spacing);
  if (!base || cp > 0x10FFFF) return std::nullopt;
  UniChar units[2];
  CFIndex count = 1;
  if (cp > 0xFFFF) {
    units[0] = static_cast<UniChar>(0xD800 + ((cp - 0x10000) >> 10));
    units[1] = static_cast<UniChar>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    count = 2;
  } else {
    units[0] = static_cast<UniChar>(cp);
  }
  CFStringRef text = CFStringCreateWithCharacters(nullptr, units, count);
  if (!text) return std::nullopt;
  CTFontRef found = CTFontCreateForString(base, text, CFRangeMake(0, count));
  CFRelease(text);
  if (!found) return std::nullopt;
  std::optional<FontFile> out;
  CGGlyph glyphs[2] = {0, 0};
  // The cascade's last resort draws a box for what nothing has: that is no answer.
  if (CTFontGetGlyphsForCharacters(found, units, glyphs, count) && glyphs[0] != 0) {
    if (auto url = static_cast<CFURLRef>(CTFontCopyAttribute(found, kCTFontURLAttribute))) {
      char path[4096];
      if (CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(path), sizeof path)) {
        CFStringRef family = CTFontCopyFamilyName(found);
        out = FontFile{path, 0, to_string(family)};
        if (family) CFRelease(family);
      }
      CFRelease(url);
    }
  }
  CFRelease(found);
  return out;
}

bool FontFinder::consulted() const { return impl_->consulted; }

}  // namespace tarn
