// Cutting a Markdown text into pieces that are parsed one at a time, so a large text is parsed
// over several frames and no block the parser sees grows without bound (libmd4c 0.4.8 takes
// time quadratic in a block's size for some inline constructs: brackets over many lines, bare
// "www." links). No ImGui here.
//
// A piece ends where cutting changes nothing: before a line that starts at the left edge after a
// blank line, outside fenced code and raw HTML blocks. Only a run of lines with no such place in
// reach is cut inside: a paragraph before a line (or inside a line longer than the limit), the
// next piece's first paragraph then continuing it; fenced code at the left edge by closing the
// fence and opening it again in the next piece. Tables and blocks inside containers are never cut
// inside.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarn {

// A piece grows to at least this before it ends at a place where cutting changes nothing.
inline constexpr size_t MARKDOWN_PIECE_BYTES = 64 * 1024;
// A paragraph longer than this is cut inside (between lines, or inside a line without one).
inline constexpr size_t MARKDOWN_RUN_BYTES = 8 * 1024;

struct MarkdownPiece {
  size_t begin = 0, end = 0;  // bytes of the text
  std::string opening;        // text parsed before it: a fence opened again
  std::string closing;        // text parsed after it (which ends with a line feed): the fence closed
  bool continues = false;     // its first paragraph or code block goes on from the last piece's
  bool mid_word = false;      // ... from the middle of a word: no space where the two meet
};

// Gives the pieces of one text in order; the same text is passed to every call.
class MarkdownSplitter {
 public:
  // True once every byte has been given (an empty text is one empty piece).
  bool done(std::string_view text) const { return gave_any_ && pos_ >= text.size(); }
  // The next piece; each byte of the text lies in exactly one piece.
  MarkdownPiece next(std::string_view text);

 private:
  size_t pos_ = 0;
  bool gave_any_ = false;
  bool continues_ = false;      // the next piece continues the last one's last block
  bool mid_word_ = false;       // and the cut fell inside a word
  std::string fence_opening_;   // cut inside fenced code: the line that opened it
  char fence_char_ = 0;
  size_t fence_len_ = 0;
};

// The lines of the text that define link references ("[label]: destination", a title on the
// next line included), outside fenced code, at most `limit` bytes: parsed with every piece so a
// reference resolves whichever piece uses it.
std::string markdown_reference_definitions(std::string_view text, size_t limit = 64 * 1024);

}  // namespace tarn
