// Laying the Markdown model out into rows for a given width: wrapping, list and quote indents,
// code blocks, tables and images. Pure: text widths, line heights and image sizes come from
// functions the caller passes in, so it runs (and is tested) without ImGui. Every row lies
// below the one before it; what a row shows sits inside its band.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/theme.h"
#include "syntax/highlighting.h"
#include "viewers/markdown_model.h"

namespace tarn {

enum class TextFont : uint8_t { Body, Mono, H1, H2, H3, H4, H5, H6 };

// Zero-width characters (combining marks, format characters) kept on one character: more
// stacked on one letter add nothing a reader can see, and a letter under a million marks must
// lay out and draw as one letter does. The rest are left out of the layout.
inline constexpr size_t MARKDOWN_MARKS_PER_CHARACTER = 32;

inline TextFont heading_font(int level) {
  return static_cast<TextFont>(static_cast<int>(TextFont::H1) + (level < 1 ? 0 : level > 6 ? 5 : level - 1));
}

struct ImageSize {
  float width = 0;
  float height = 0;
};

struct MarkdownMeasure {
  std::function<float(std::string_view utf8, TextFont font)> width;
  std::function<float(TextFont font)> line_height;
  // The drawn size of image `index` (MarkdownDoc::images) once it is known; none shows its
  // alternative text instead.
  std::function<std::optional<ImageSize>(int32_t index)> image_size;
  // Colours of a code block's lines (one span list per line); empty when not coloured.
  std::function<std::vector<std::vector<ColorSpan>>(const std::string& info, const std::string& code)> code_colors;
};

enum class ColorRole : uint8_t { Text, Strong, Weak, Link, Code, Given };

struct LaidText {
  float x = 0, y = 0, w = 0, h = 0;  // y: top of the line the text sits on; h: that line's height
  uint32_t begin = 0, size = 0;      // bytes in MarkdownLayout::arena
  TextFont font = TextFont::Body;
  uint8_t flags = 0;                 // InlineFlag bits
  ColorRole role = ColorRole::Text;
  Rgba color;                        // ColorRole::Given (highlighted code)
  int32_t link = -1;
  int32_t image = -1;                // the alternative text of MarkdownDoc::images[image]
};

enum class BoxKind : uint8_t {
  CodeBlock,   // background of a code block's row
  CodeSpan,    // background of inline code
  QuoteBar,    // left bar of a block quote
  Rule,        // thematic break, and the line under level 1 and 2 headings
  TableHeader, // background of a header cell
  TableCell,   // outline of a cell
  TaskBox,     // check box of a task item
  Image,       // a loaded image
};

struct LaidBox {
  BoxKind kind = BoxKind::Rule;
  float x = 0, y = 0, w = 0, h = 0;
  bool checked = false;  // TaskBox
  int32_t image = -1;    // Image
  int32_t link = -1;     // an image inside a link
};

struct LaidRow {
  float y = 0, h = 0;
  uint32_t text_begin = 0, text_end = 0;  // into MarkdownLayout::texts
  uint32_t box_begin = 0, box_end = 0;    // into MarkdownLayout::boxes
};

struct MarkdownAnchor {
  std::string slug;  // "getting-started"
  float y = 0;
};

struct MarkdownLayout {
  std::vector<LaidRow> rows;
  std::vector<LaidText> texts;
  std::vector<LaidBox> boxes;
  std::string arena;
  std::vector<MarkdownAnchor> anchors;
  float width = 0;
  float height = 0;
};

// Heading sizes relative to the body text, by level: the one place they are chosen.
float heading_scale(int level);

// Lays `doc` out in `width` points (at least a few characters wide, whatever is asked).
MarkdownLayout layout_markdown(const MarkdownDoc& doc, float width, const MarkdownMeasure& measure);

// One wrapped line of a paragraph before it is placed: x from the line's left edge.
struct MarkdownLine {
  float w = 0;
  float h = 0;
  std::vector<LaidText> texts;
  std::vector<LaidBox> boxes;  // images, h their own height
};

// A layout in progress: blocks are placed in order, a few at a time, below those placed before.
struct MarkdownLayoutRun {
  size_t next_block = 0;  // the first block not placed yet
  float y = 0;            // where it goes
  // The last line of a paragraph that the next block goes on from, not placed yet, and the
  // block whose list markers stand on it (none when they are placed already).
  std::optional<MarkdownLine> carried;
  std::optional<size_t> carried_markers;
  bool started = false;
  bool done = false;
};

// Places further blocks of `doc` into `out` until `budget` (bytes of their text; a picture
// counts MARKDOWN_PICTURE_WORK) is spent (at least one block unless `budget` is 0) or every
// block is placed; takes what it used from `budget`. A block's space
// below depends on the block after it, so while `doc` is still being parsed (`doc_complete`
// false) its last block waits. Every step of one run is given the same width and measure.
void layout_markdown_step(const MarkdownDoc& doc, bool doc_complete, float width, const MarkdownMeasure& measure,
                          MarkdownLayout& out, MarkdownLayoutRun& run, size_t& budget);

// The rows that reach into [top, bottom): a half-open index range.
std::pair<size_t, size_t> visible_rows(const MarkdownLayout& layout, float top, float bottom);

// GitHub's anchor of a heading: lower case, spaces to '-', punctuation dropped.
std::string heading_slug(std::string_view text);

std::string_view laid_text(const MarkdownLayout& layout, const LaidText& t);

}  // namespace tarn
