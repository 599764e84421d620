// Syntax highlighting of a document, incremental and lazy: the engine's state is kept at every
// line start; after an edit lines are highlighted again from the edited line until the state
// matches the stored one; only lines up to the visible ones are done, within a time budget per
// frame (lines not reached yet are drawn plain and coloured in a later frame).
// Documents over 1 MiB are never highlighted. No ImGui here. Main thread only.
#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "document/document.h"
#include "core/theme.h"

namespace tarn {

inline constexpr size_t HIGHLIGHT_LIMIT = 1024 * 1024;  // bytes; larger texts are plain

struct ColorSpan {
  uint32_t begin = 0;  // byte offsets within the line
  uint32_t end = 0;
  Rgba color;
  friend bool operator==(const ColorSpan&, const ColorSpan&) = default;
};

// The code themes, by index: 1 "base16-mocha.dark" (ours, resources/themes) and
// 6 "Solarized (light)" (the engine's "Solarized Light"); 5 is the engine's "Solarized Dark".
inline constexpr int CODE_THEME_DARK = 1;
inline constexpr int CODE_THEME_LIGHT = 6;
inline constexpr int code_theme_index(bool dark) { return dark ? CODE_THEME_DARK : CODE_THEME_LIGHT; }
// True for the dark code themes (0, 1, 2, 5).
bool code_theme_is_dark(int theme_index);
// The engine's name of the theme an index selects (unknown indexes fall back to 1).
std::string code_theme_name(int theme_index);

// What the code editor hands the layouter each frame.
struct LayoutInputs {
  std::string language;
  bool dark = true;       // the interface's dark-mode flag
  int theme_index = 1;    // 1 "base16-mocha.dark" when dark, 6 "Solarized (light)" when light
  bool word_wrap = false;
  bool plain = false;     // text longer than 1 MiB
  Rgba text_color;        // the visuals' ordinary text colour (plain texts)
};

// True when a text of this size is laid out plain (1,048,577 bytes or more).
inline constexpr bool is_plain_size(size_t bytes) { return bytes > HIGHLIGHT_LIMIT; }

// Highlights up to `last_line` (0-based, inclusive) within `budget`. True when every line up to
// `last_line` is done; false when work remains (ask for another frame). At least one line is
// done per call, so progress never stops. A text that is never coloured (plain, an unknown
// language, "Plain Text") returns true at once and all its lines are drawn in fallback_color.
bool update_highlighting(Document& doc, const LayoutInputs& inputs, size_t last_line,
                         std::chrono::microseconds budget);

// The spans of line `line` (0-based). `ready` is false when the line is not highlighted yet;
// the spans are then empty and the line is drawn in `fallback_color`. Ready spans cover the
// whole line (its bytes without the line feed) in order, without gaps.
std::span<const ColorSpan> highlighted_line(const Document& doc, size_t line, bool* ready);

// The colour of a line the engine does not colour: the plain text colour for big texts,
// light or dark grey for a language the collection does not know, else the theme's default.
Rgba fallback_color(const Document& doc, const LayoutInputs& inputs);

// How many lines of this document went through the engine so far (work done, for tests and
// benchmarks: an edit should cost a few lines, not the whole text).
uint64_t lines_highlighted(const Document& doc);

// Highlights the whole text at once, with no cache (tests and tools): one span list per line.
// Empty when the text is plain or the language has no colouring.
std::vector<std::vector<ColorSpan>> highlight_whole_text(std::string_view text, const std::string& language,
                                                         int theme_index);

}  // namespace tarn
