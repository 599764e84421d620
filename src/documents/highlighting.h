// Syntax highlighting of a document, incremental and lazy: the engine's state is kept at every
// line start; after an edit lines are highlighted again from the edited line until the state
// matches the stored one; only lines up to the visible ones are done, within a time budget per
// frame (lines not reached yet are drawn plain and coloured in a later frame).
// Documents over 1 MiB are never highlighted. No ImGui here.
#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "documents/document.h"
#include "main/theme.h"

namespace tarn {

inline constexpr size_t HIGHLIGHT_LIMIT = 1024 * 1024;  // bytes; larger texts are plain

struct ColorSpan {
  uint32_t begin = 0;  // byte offsets within the line
  uint32_t end = 0;
  Rgba color;
  friend bool operator==(const ColorSpan&, const ColorSpan&) = default;
};

// What the code editor hands the layouter each frame.
struct LayoutInputs {
  std::string language;
  bool dark = true;       // the interface's dark-mode flag
  int theme_index = 1;    // 1 "base16-mocha.dark" when dark, 6 "Solarized (light)" when light
  bool word_wrap = false;
  bool plain = false;     // text longer than 1 MiB
  Rgba text_color;        // the visuals' ordinary text colour (plain texts)
};

// Highlights up to `last_line` (0-based, inclusive) within `budget`. True when every line up to
// `last_line` is done; false when work remains (ask for another frame).
bool update_highlighting(Document& doc, const LayoutInputs& inputs, size_t last_line,
                         std::chrono::microseconds budget);

// The spans of line `line` (0-based). `ready` is false when the line is not highlighted yet;
// the spans are then empty and the line is drawn in `fallback_color`.
std::span<const ColorSpan> highlighted_line(const Document& doc, size_t line, bool* ready);

// The colour of a line the engine does not colour: the plain text colour for big texts,
// light or dark grey for a language the collection does not know, else the theme's default.
Rgba fallback_color(const Document& doc, const LayoutInputs& inputs);

}  // namespace tarn
