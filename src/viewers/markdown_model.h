// The Markdown preview's document model: a flat list of blocks with their container context
// (block-quote depth, list depth, item markers) and styled inline runs, parsed with md4c.
// Plain data, no ImGui; the layout (markdown_layout.h) turns it into positioned rows.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewers/markdown_pieces.h"

namespace tarn {

enum InlineFlag : uint8_t {
  INLINE_STRONG = 1,
  INLINE_EMPHASIS = 2,
  INLINE_CODE = 4,
  INLINE_STRIKE = 8,
  INLINE_HTML = 16,  // raw inline HTML, shown as written
};

enum class RunKind : uint8_t { Text, LineBreak, Image };

struct InlineRun {
  RunKind kind = RunKind::Text;
  std::string text;   // for an image: its alternative text
  uint8_t flags = 0;  // InlineFlag bits
  int32_t link = -1;  // index into MarkdownDoc::links
  int32_t image = -1; // index into MarkdownDoc::images (RunKind::Image)
};

// The marker drawn before the first line of a list item, at the item's depth (1-based).
struct ListMarker {
  uint16_t depth = 1;
  std::string text;           // "•", "◦", "▪", "3." or "3)"
  std::optional<bool> task;   // a task item: checked or not (drawn as a box instead of text)
};

enum class CellAlign : uint8_t { Default, Left, Center, Right };

struct TableCell {
  std::vector<InlineRun> runs;
};
struct TableRow {
  std::vector<TableCell> cells;
  bool header = false;
};

enum class BlockKind : uint8_t { Paragraph, Heading, Code, Html, Rule, Table };

struct Block {
  BlockKind kind = BlockKind::Paragraph;
  // Goes on from the block before it: a long paragraph or listing parsed in two pieces
  // (markdown_pieces.h), drawn as one.
  bool continues = false;
  // A paragraph that goes on from the middle of a word (a line too long to parse at once).
  bool mid_word = false;
  uint8_t heading_level = 0;  // 1..6 for headings
  uint16_t quote_depth = 0;
  uint16_t list_depth = 0;
  // Markers of the list items this block opens (usually one; "- - a" opens two).
  std::vector<ListMarker> markers;
  std::vector<InlineRun> runs;  // paragraphs and headings
  std::string code;             // code and HTML blocks, without the last line feed
  std::string code_info;        // the fence's first word ("cpp"), empty when none
  std::vector<CellAlign> columns;
  std::vector<TableRow> rows;
};

struct MarkdownDoc {
  std::vector<Block> blocks;
  std::vector<std::string> links;   // link targets as written (entities decoded)
  std::vector<std::string> images;  // image sources as written
};

// Parses CommonMark with the GitHub extensions (tables, strikethrough, task lists, autolinks).
// Never fails: text md4c cannot take (over 4 GiB) gives an empty document.
MarkdownDoc parse_markdown(std::string_view text);
// The same in one piece, however large: slow for some blocks (markdown_pieces.h); what parsing
// in pieces is compared with.
MarkdownDoc parse_markdown_at_once(std::string_view text);

// What one picture costs parsing and laying out, counted as bytes of text: its address is
// resolved to a file and its alternative text laid out as a text of its own, far more work than
// its few bytes. The budgets of parse and layout steps count it so.
inline constexpr size_t MARKDOWN_PICTURE_WORK = 256;

// A parse in progress: the text is parsed a piece at a time (markdown_pieces.h), each piece's
// blocks appended to the document as it is done.
struct MarkdownParse {
  MarkdownSplitter splitter;
  std::string definitions;   // link references, parsed with each piece once there are several
  bool definitions_ready = false;
  size_t parsed = 0;         // bytes of the text parsed so far
  bool done = false;
};

// Parses pieces of `text` into `doc` until `budget` bytes have been parsed (at least one piece
// unless `budget` is 0; a picture counts MARKDOWN_PICTURE_WORK) or the text has been parsed
// whole; takes what it used from `budget`. Every step of one parse is given the same text.
void parse_markdown_step(std::string_view text, MarkdownParse& parse, MarkdownDoc& doc, size_t& budget);

// The text an HTML entity ("&amp;", "&#x1F600;") stands for; the entity itself when unknown.
std::string decode_entity(std::string_view entity);

// The plain text of runs (for anchors and tests).
std::string runs_text(const std::vector<InlineRun>& runs);

}  // namespace tarn
