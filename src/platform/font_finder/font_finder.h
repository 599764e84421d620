// The system's fonts, for characters none of our own fonts has: which installed font file has
// a glyph for a code point, in the system's order of preference for monospace or proportional
// text. Linux asks fontconfig; macOS asks Core Text. Nothing is asked until the first look-up,
// so a start-up that shows only what our fonts cover never reads the system's font list.
// Main thread only. No FreeType or ImGui here: the caller opens the file it is given.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tarn {

enum class FontSpacing : uint8_t { Monospace, Proportional };

// One face of an installed font: the file and the face's index in it (a collection holds many).
struct FontFile {
  std::string path;
  int index = 0;
  std::string family;
  friend bool operator==(const FontFile&, const FontFile&) = default;
};

class FontFinder {
 public:
  FontFinder();
  ~FontFinder();
  FontFinder(const FontFinder&) = delete;
  FontFinder& operator=(const FontFinder&) = delete;

  // The most preferred installed font with an outline glyph for `cp`: monospace families first
  // for Monospace, sans-serif ones first for Proportional, then every other font. None when no
  // installed font has the character. Colour and bitmap-only fonts are left out (the emoji
  // font is ours already). The first call of each spacing reads the system's sorted font list;
  // later calls only look through it.
  std::optional<FontFile> font_for(char32_t cp, FontSpacing spacing);

  // True once a look-up has made the system read its font list (tests: start-up never does).
  bool consulted() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tarn
