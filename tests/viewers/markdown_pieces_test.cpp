// Cutting Markdown into pieces: every byte in one piece, cuts where they change nothing, long
// paragraphs and listings cut into bounded pieces, and a parse in pieces that gives what a parse
// at once gives.
#include "viewers/markdown_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "viewers/markdown_model.h"

namespace tarn {
namespace {

using test::repeated;

std::vector<MarkdownPiece> pieces_of(std::string_view text) {
  std::vector<MarkdownPiece> out;
  MarkdownSplitter s;
  while (!s.done(text)) {
    out.push_back(s.next(text));
    if (out.size() > 100000) break;
  }
  return out;
}

// Sections of prose, lists and code, separated by blank lines: a document that may be cut
// between any two sections.
std::string sections(size_t bytes) {
  std::string t;
  for (size_t n = 0; t.size() < bytes; ++n) {
    t += "## Section " + std::to_string(n) + "\n\nSome *text* with a [link][ref" + std::to_string(n % 7) +
         "] and `code`.\nA second line.\n\n- item\n- item with **strong**\n  - nested\n\n";
    t += "```cpp\nint x = " + std::to_string(n) + ";\n\nint y;\n```\n\n";
  }
  for (int r = 0; r < 7; ++r) t += "[ref" + std::to_string(r) + "]: https://example.com/" + std::to_string(r) + "\n";
  return t;
}

TEST(MarkdownPieces, EveryByteLiesInOnePieceAndPiecesStayBounded) {
  struct Case {
    const char* name;
    std::string text;
    size_t largest;  // no piece is larger
  };
  const size_t run = MARKDOWN_RUN_BYTES, piece = MARKDOWN_PIECE_BYTES;
  const Case cases[] = {
      {"empty", "", 0},
      {"short", "# Title\n\ntext\n", 20},
      {"sections", sections(300 * 1024), piece + 1024},
      {"a paragraph of a million links", repeated("[l](u)\n", 1'000'000), run + 8},
      {"one line of bare links", repeated("www.a.b ", 200'000), run},
      {"one line without a space", repeated("\xC3\xA9", 100'000), run},
      {"a tight list", repeated("- [l](u)\n", 100'000), run + 10},
      {"a long listing", "```\n" + repeated("code line\n", 50'000) + "```\n", piece + 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string joined;
    size_t largest = 0, at = 0;
    for (const MarkdownPiece& p : pieces_of(c.text)) {
      EXPECT_EQ(p.begin, at);
      EXPECT_GE(p.end, p.begin);
      at = p.end;
      joined.append(c.text, p.begin, p.end - p.begin);
      largest = std::max(largest, p.end - p.begin);
      // A cut inside a line never splits a character.
      if (p.end < c.text.size()) {
        EXPECT_NE(static_cast<unsigned char>(c.text[p.end]) & 0xC0, 0x80u);
      }
    }
    EXPECT_EQ(joined, c.text);
    EXPECT_LE(largest, c.largest);
  }
}

TEST(MarkdownPieces, CutsFallWhereTheyChangeNothingOrAreMarked) {
  struct Case {
    const char* name;
    std::string text;
    bool cut_inside;  // some cut falls inside a block (marked, or a fence reopened)
  };
  const std::string big_prose = repeated("A paragraph line that goes on.\nAnd a second one.\n\n", 200);  // 10 KiB
  const Case cases[] = {
      {"sections", sections(300 * 1024), false},
      {"a fence in a list item", repeated(big_prose, 5) + "- item\n\n  ```\n" + repeated("  code\n\n", 20'000) + "  ```\n", false},
      {"an HTML comment with blank lines", repeated(big_prose, 5) + "<!--\n" + repeated("hidden\n\n", 20'000) + "-->\n\nend\n", false},
      {"a table", repeated(big_prose, 5) + "| a | b |\n|---|---|\n" + repeated("| 1 | 2 |\n", 20'000) + "\nend\n", false},
      {"indented code", repeated(big_prose, 5) + repeated("    code\n", 20'000) + "\nend\n", false},
      {"a long paragraph", repeated("word word word\n", 10'000), true},
      {"a long listing", "```py\n" + repeated("code line\n", 50'000) + "```\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto pieces = pieces_of(c.text);
    bool inside = false;
    for (size_t i = 1; i < pieces.size(); ++i) {
      const MarkdownPiece& p = pieces[i];
      if (p.continues || !p.opening.empty()) {
        inside = true;
        continue;
      }
      // An unmarked cut: after a blank line, before a line at the left edge.
      ASSERT_GE(p.begin, 2u);
      EXPECT_EQ(c.text.substr(p.begin - 2, 2), "\n\n");
      EXPECT_NE(c.text[p.begin], ' ');
    }
    EXPECT_EQ(inside, c.cut_inside);
    if (std::string(c.name) == "a long listing") {
      ASSERT_GT(pieces.size(), 2u);
      EXPECT_EQ(pieces[0].closing, "```\n");
      EXPECT_EQ(pieces[1].opening, "```py\n");
    }
  }
}

// What a block shows, for comparing two parses.
std::string describe(const MarkdownDoc& doc) {
  std::string out;
  for (const Block& b : doc.blocks) {
    out += std::to_string(static_cast<int>(b.kind)) + "/" + std::to_string(b.heading_level) + "/" +
           std::to_string(b.quote_depth) + "/" + std::to_string(b.list_depth) + "/";
    for (const ListMarker& m : b.markers) out += m.text + (m.task ? (*m.task ? "[x]" : "[ ]") : "");
    out += "|";
    for (const InlineRun& r : b.runs) {
      out += r.text;
      if (r.link >= 0) out += "<" + doc.links[static_cast<size_t>(r.link)] + ">";
    }
    out += "|" + b.code + "\n";
  }
  return out;
}

TEST(MarkdownPieces, ADocumentParsedInPiecesMatchesItsParseAtOnce) {
  // References defined at the end resolve in every piece.
  const std::string text = sections(400 * 1024);
  ASSERT_GT(pieces_of(text).size(), 4u);
  MarkdownDoc in_pieces = parse_markdown(text);
  MarkdownDoc at_once = parse_markdown_at_once(text);
  EXPECT_EQ(in_pieces.blocks.size(), at_once.blocks.size());
  EXPECT_EQ(in_pieces.links, at_once.links);
  const std::string a = describe(in_pieces), b = describe(at_once);
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(a.substr(at > 200 ? at - 200 : 0, 400), b.substr(at > 200 ? at - 200 : 0, 400)) << "first difference at " << at;
}

TEST(MarkdownPieces, ALongParagraphParsedInPiecesReadsAsOne) {
  const size_t lines = 50'000;
  const std::string text = repeated("[l](u)\n", lines);
  MarkdownDoc doc = parse_markdown(text);
  ASSERT_GT(doc.blocks.size(), 10u);
  EXPECT_FALSE(doc.blocks[0].continues);
  std::string words;
  for (size_t i = 0; i < doc.blocks.size(); ++i) {
    EXPECT_EQ(doc.blocks[i].kind, BlockKind::Paragraph);
    if (i > 0) {
      EXPECT_TRUE(doc.blocks[i].continues) << i;
    }
    if (i > 0) words += " ";
    words += runs_text(doc.blocks[i].runs);
  }
  EXPECT_EQ(doc.links.size(), lines);
  EXPECT_EQ(words, "l" + repeated(" l", lines - 1));

  // A long listing: its parts continue one another and hold every line.
  const std::string listing = "```\n" + repeated("x\n", 100'000) + "```\n";
  MarkdownDoc code = parse_markdown(listing);
  ASSERT_GT(code.blocks.size(), 1u);
  std::string all;
  for (size_t i = 0; i < code.blocks.size(); ++i) {
    EXPECT_EQ(code.blocks[i].kind, BlockKind::Code);
    EXPECT_EQ(code.blocks[i].continues, i > 0);
    all += code.blocks[i].code + "\n";
  }
  EXPECT_EQ(all, repeated("x\n", 100'000));
}

}  // namespace
}  // namespace tarn
