/*
 * Checks that a document coloured bit by bit while it is edited ends up with the same spans as its
 * text coloured in one go. A test builds a Document, changes it with edit_document_text, calls
 * update_highlighting with the last line wanted and a time budget, then reads lines back through
 * highlighted_line, whose ready flag tells whether their colours hold for the present text.
 * Progress is kept with the Document, so the order of edits and updates matters. The rest covers
 * the size limit, themes, fallback colours and the mapping from UTF-16 units to UTF-8 bytes.
 */
#include "syntax/highlighting.h"

#include <gtest/gtest.h>

#include <random>

#include "document/document_edit.h"
#include "syntax/syntax_utf16.h"

namespace tarn {
namespace {

using namespace std::chrono_literals;
constexpr auto NO_LIMIT = std::chrono::microseconds(std::chrono::hours(1));

// Tests address these lines by number, from 0: the line comment is 1, the block comment 2 and 3,
// int main 4. The block comment and the raw string (11 and 12) cross a line end, so their second
// line depends on the state left by the first.
const char* const CPP_SAMPLE =
    "#include <vector>\n"
    "// a comment\n"
    "/* block\n"
    "   comment */\n"
    "int main(int argc, char** argv) {\n"
    "  const char* s = \"text \\\" quoted\";\n"
    "  char c = 'x';\n"
    "  std::vector<int> v{1, 2, 3};\n"
    "  for (int i = 0; i < argc; ++i) {\n"
    "    v.push_back(i * 0x10 + 1.5f);\n"
    "  }\n"
    "  return R\"(raw\n"
    "string)\" == nullptr;\n"
    "}\n";

LayoutInputs inputs_for(std::string language, bool dark = true) {
  LayoutInputs in;
  in.language = std::move(language);
  in.dark = dark;
  in.theme_index = code_theme_index(dark);
  // Unlike the theme colours and greys the tests expect, so a fallback equal to it shows that it
  // came from here.
  in.text_color = Rgba{1, 2, 3, 255};
  return in;
}

Document make_doc(std::string text) {
  Document doc;
  set_document_text(doc, std::move(text));
  return doc;
}

// Every line's spans, or a marker when a line is not ready.
std::vector<std::vector<ColorSpan>> all_spans(const Document& doc) {
  std::vector<std::vector<ColorSpan>> out;
  for (size_t i = 0; i < doc.line_starts.size(); ++i) {
    bool ready = false;
    auto spans = highlighted_line(doc, i, &ready);
    EXPECT_TRUE(ready) << "line " << i;
    out.emplace_back(spans.begin(), spans.end());
  }
  return out;
}

// The scratch run uses the dark theme, so the document must have been updated to its last line
// with dark inputs. A failed ASSERT leaves only this helper; a caller that should stop must check
// HasFatalFailure itself.
void expect_same_as_scratch(const Document& doc, const std::string& language, const std::string& what) {
  auto scratch = highlight_whole_text(doc.text, language, CODE_THEME_DARK);
  auto incremental = all_spans(doc);
  ASSERT_EQ(incremental.size(), scratch.size()) << what;
  for (size_t i = 0; i < scratch.size(); ++i) {
    ASSERT_EQ(incremental[i].size(), scratch[i].size()) << what << ", line " << i;
    for (size_t k = 0; k < scratch[i].size(); ++k) {
      ASSERT_EQ(incremental[i][k], scratch[i][k]) << what << ", line " << i << ", span " << k;
    }
  }
}

// Spans are half-open: with 0-3 and 3-4, byte 3 belongs to the second. An uncovered byte fails the
// test but lets it run on.
Rgba color_at(std::span<const ColorSpan> spans, size_t byte) {
  for (const auto& s : spans)
    if (byte >= s.begin && byte < s.end) return s.color;
  ADD_FAILURE() << "no span covers byte " << byte;
  return {};
}

TEST(Highlighting, SpansCoverEveryLineAndColourTheText) {
  Document doc = make_doc(CPP_SAMPLE);
  ASSERT_TRUE(update_highlighting(doc, inputs_for("C++"), 1000, NO_LIMIT));
  for (size_t i = 0; i < doc.line_starts.size(); ++i) {
    bool ready = false;
    auto spans = highlighted_line(doc, i, &ready);
    ASSERT_TRUE(ready);
    size_t begin = doc.line_starts[i];
    // The newline is not part of the line, hence the minus 1. The sample ends in a newline, so its
    // last line is empty and must have no spans.
    size_t end = i + 1 < doc.line_starts.size() ? doc.line_starts[i + 1] - 1 : doc.text.size();
    uint32_t at = 0;
    for (const auto& s : spans) {
      EXPECT_EQ(s.begin, at) << "line " << i;
      EXPECT_LT(s.begin, s.end);
      at = s.end;
    }
    EXPECT_EQ(at, end - begin) << "line " << i;
  }
  // The comment and the keyword are coloured differently from plain text.
  bool ready = false;
  Rgba comment = color_at(highlighted_line(doc, 1, &ready), 3);
  Rgba keyword = color_at(highlighted_line(doc, 4, &ready), 0);  // "int"
  Rgba normal = fallback_color(doc, inputs_for("C++"));
  EXPECT_NE(comment, normal);
  EXPECT_NE(keyword, normal);
  EXPECT_NE(comment, keyword);
  // The whole block comment, across its two lines, has the comment colour.
  EXPECT_EQ(color_at(highlighted_line(doc, 3, &ready), 5), comment);
}

TEST(Highlighting, DarkAndLightThemes) {
  Document doc = make_doc("int x; // note\n");
  ASSERT_TRUE(update_highlighting(doc, inputs_for("C++", true), 10, NO_LIMIT));
  bool ready = false;
  Rgba dark_kw = color_at(highlighted_line(doc, 0, &ready), 0);
  EXPECT_EQ(fallback_color(doc, inputs_for("C++", true)), rgb(0xd0c8c6));  // base16 Mocha's text
  // Only the theme has changed, not the text, yet the spans from the dark pass must be replaced.
  ASSERT_TRUE(update_highlighting(doc, inputs_for("C++", false), 10, NO_LIMIT));
  Rgba light_kw = color_at(highlighted_line(doc, 0, &ready), 0);
  EXPECT_TRUE(ready);
  EXPECT_NE(dark_kw, light_kw);
  EXPECT_EQ(fallback_color(doc, inputs_for("C++", false)), rgb(0x657b83));  // Solarized Light's text
  EXPECT_EQ(code_theme_name(1), "base16-mocha.dark");
  EXPECT_EQ(code_theme_name(6), "Solarized Light");
}

TEST(Highlighting, UnknownLanguageIsGreyAndPlainTextIsTheThemeText) {
  Document doc = make_doc("some text\nmore\n");
  // True means that nothing is left to do, not that there are spans: an unknown language gives
  // none.
  EXPECT_TRUE(update_highlighting(doc, inputs_for("No Such Language"), 10, NO_LIMIT));
  bool ready = true;
  EXPECT_TRUE(highlighted_line(doc, 0, &ready).empty());
  EXPECT_FALSE(ready);
  EXPECT_EQ(fallback_color(doc, inputs_for("No Such Language", true)), (Rgba{220, 220, 220, 255}));
  EXPECT_EQ(fallback_color(doc, inputs_for("No Such Language", false)), (Rgba{96, 96, 96, 255}));
  EXPECT_TRUE(update_highlighting(doc, inputs_for("Plain Text"), 10, NO_LIMIT));
  EXPECT_EQ(fallback_color(doc, inputs_for("Plain Text", true)), rgb(0xd0c8c6));
}

TEST(Highlighting, LanguageNamedByAnExtension) {
  Document doc = make_doc("def f():\n    return 'x'\n");
  ASSERT_TRUE(update_highlighting(doc, inputs_for("py"), 10, NO_LIMIT));
  bool ready = false;
  auto spans = highlighted_line(doc, 0, &ready);
  ASSERT_TRUE(ready);
  EXPECT_GT(spans.size(), 1u);
  expect_same_as_scratch(doc, "Python", "py as a name");
}

TEST(Highlighting, PlainFromOneByteOverOneMebibyte) {
  std::string text;
  while (text.size() < HIGHLIGHT_LIMIT) text += "int x = 1; // line\n";
  // The loop overshoots and this cuts the text to exactly the limit: 55,188 lines of 19 bytes make
  // 1,048,572, which leaves a last line of 4 bytes.
  text.resize(HIGHLIGHT_LIMIT);
  Document doc = make_doc(text);
  LayoutInputs in = inputs_for("C++");
  EXPECT_TRUE(update_highlighting(doc, in, 3, NO_LIMIT));
  bool ready = false;
  highlighted_line(doc, 0, &ready);
  EXPECT_TRUE(ready) << "exactly 1,048,576 bytes is highlighted";
  EXPECT_FALSE(is_plain_size(text.size()));

  // One more byte makes a document that already has spans a plain one: its lines stop being ready
  // and the fallback becomes the inputs' text colour.
  edit_document_text(doc, 0, 0, "x");
  ASSERT_EQ(doc.text.size(), HIGHLIGHT_LIMIT + 1);
  EXPECT_TRUE(is_plain_size(doc.text.size()));
  EXPECT_TRUE(update_highlighting(doc, in, 3, NO_LIMIT));
  highlighted_line(doc, 0, &ready);
  EXPECT_FALSE(ready);
  EXPECT_EQ(fallback_color(doc, in), in.text_color);
  EXPECT_TRUE(highlight_whole_text(doc.text, "C++", CODE_THEME_DARK).empty());

  // Back under the limit: coloured again.
  edit_document_text(doc, 0, 1, "");
  EXPECT_TRUE(update_highlighting(doc, in, 3, NO_LIMIT));
  highlighted_line(doc, 0, &ready);
  EXPECT_TRUE(ready);
}

struct Edit {
  const char* what;
  int kind;  // 0 insert text at a random place, 1 remove a random short range
  const char* text;
};

TEST(Highlighting, IncrementalMatchesScratchAfterEdits) {
  // Entries are drawn evenly, so listing removal three times gives it 3 draws in 14.
  const Edit edits[] = {
      {"open a block comment", 0, "/*"},     {"close a block comment", 0, "*/"},
      {"a quote", 0, "\""},                  {"an apostrophe", 0, "'"},
      {"a newline", 0, "\n"},                {"two newlines", 0, "\n\n"},
      {"a CRLF", 0, "\r\n"},                 {"a raw string start", 0, "R\"("},
      {"a line comment", 0, "// "},          {"a preprocessor line", 0, "\n#define X \\\n"},
      {"emoji and CJK", 0, "\"😀中\""},      {"removal", 1, nullptr},
      {"removal", 1, nullptr},               {"removal", 1, nullptr},
  };
  // The fixed seed repeats the same edits on each run, so a failing round can be reproduced.
  std::mt19937 rng(12345);
  std::string base;
  for (int i = 0; i < 8; ++i) base += CPP_SAMPLE;
  Document doc = make_doc(base);
  LayoutInputs in = inputs_for("C++");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  for (int round = 0; round < 300; ++round) {
    const Edit& e = edits[rng() % std::size(edits)];
    // Several edits between syncs now and then, so the log is replayed as a batch.
    int batch = round % 7 == 0 ? 3 : 1;
    for (int b = 0; b < batch; ++b) {
      // The plus 1 lets an edit fall at the very end. Positions count bytes, so one can land
      // inside a character and leave invalid UTF-8, which both ways of highlighting must treat
      // alike.
      size_t pos = rng() % (doc.text.size() + 1);
      if (e.kind == 0) {
        edit_document_text(doc, pos, 0, e.text);
      } else {
        edit_document_text(doc, pos, rng() % 12, "");
      }
    }
    if (round % 5 == 0) {
      // Lazy: only the top rows this time, with no time at all (one line per call).
      update_highlighting(doc, in, 3, 0us);
    }
    ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
    expect_same_as_scratch(doc, "C++", std::string("round ") + std::to_string(round) + " after " + e.what);
    // The failed ASSERT ended only the helper; without this, later rounds would pile failures on
    // the first.
    if (HasFatalFailure()) return;
  }
}

TEST(Highlighting, EditCostsFewLinesUntilTheStateMatches) {
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "int value" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
  Document doc = make_doc(text);
  LayoutInputs in = inputs_for("C++");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  // A running total, so the steps below compare differences. After the first pass it is 2001: 2000
  // lines and the empty one after the last newline.
  uint64_t before = lines_highlighted(doc);
  EXPECT_EQ(before, doc.line_starts.size());

  edit_document_text(doc, doc.line_starts[1000] + 4, 0, "x");  // a keystroke inside a line
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  // The edited line and at most one more, instead of the thousand lines that follow it.
  EXPECT_LE(lines_highlighted(doc) - before, 2u);

  // Opening a block comment changes the state of every later line; closing it again costs
  // the same walk back, and ends where the states meet.
  before = lines_highlighted(doc);
  edit_document_text(doc, doc.line_starts[1990], 0, "/*");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  EXPECT_GE(lines_highlighted(doc) - before, 10u);
  expect_same_as_scratch(doc, "C++", "open comment");
}

TEST(Highlighting, LazyUpToTheAskedLineAndWithinTheBudget) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "int v = 1; // c\n";
  Document doc = make_doc(text);
  LayoutInputs in = inputs_for("C++");
  EXPECT_TRUE(update_highlighting(doc, in, 9, NO_LIMIT));
  bool ready = false;
  highlighted_line(doc, 9, &ready);
  EXPECT_TRUE(ready);
  highlighted_line(doc, 10, &ready);
  EXPECT_FALSE(ready) << "nothing past the asked line";
  EXPECT_EQ(lines_highlighted(doc), 10u);

  // With no budget each call still makes progress: one line.
  EXPECT_FALSE(update_highlighting(doc, in, 20, 0us));
  EXPECT_EQ(lines_highlighted(doc), 11u);
  int calls = 0;
  while (!update_highlighting(doc, in, 20, 0us)) ++calls;
  EXPECT_EQ(calls, 9);
  highlighted_line(doc, 20, &ready);
  EXPECT_TRUE(ready);
}

TEST(Highlighting, LinesPastAnUnfinishedEditAreNotReadyRatherThanStale) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "int v = 1; // c\n";
  Document doc = make_doc(text);
  LayoutInputs in = inputs_for("C++");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  edit_document_text(doc, doc.line_starts[2], 0, "/*");
  // True although later lines are out of date: the call answers only for the lines up to 5.
  ASSERT_TRUE(update_highlighting(doc, in, 5, NO_LIMIT));
  bool ready = false;
  highlighted_line(doc, 5, &ready);
  EXPECT_TRUE(ready);
  highlighted_line(doc, 200, &ready);
  EXPECT_FALSE(ready) << "its colours would be those from before the comment opened";
  ASSERT_TRUE(update_highlighting(doc, in, 200, NO_LIMIT));
  highlighted_line(doc, 200, &ready);
  EXPECT_TRUE(ready);
}

TEST(Highlighting, TwoEditorsOnOneDocumentInOneFrame) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "x = \"s\"; /* c */\n";
  Document doc = make_doc(text);
  LayoutInputs in = inputs_for("C++");
  ASSERT_TRUE(update_highlighting(doc, in, 50, NO_LIMIT));
  edit_document_text(doc, doc.line_starts[10], 0, "/*\n");
  // The split view's two editors: one at the top, one further down, same frame.
  update_highlighting(doc, in, 20, NO_LIMIT);
  update_highlighting(doc, in, 120, NO_LIMIT);
  // Asking for less than the call before must not spoil the lines already done further down.
  update_highlighting(doc, in, 20, NO_LIMIT);
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  expect_same_as_scratch(doc, "C++", "split view");
}

TEST(Highlighting, LogThatNoLongerReachesBackStartsOver) {
  Document doc = make_doc(CPP_SAMPLE);
  LayoutInputs in = inputs_for("C++");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  // More edits than the log holds, so the changes since the last update cannot be replayed in
  // full. Every third one inserts a quote, which changes where strings begin and end.
  for (size_t i = 0; i < TEXT_CHANGE_LOG + 20; ++i) edit_document_text(doc, i % 40, 0, i % 3 ? "a" : "\"");
  set_saved_text(doc, "bumps the revision, no text change");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  expect_same_as_scratch(doc, "C++", "after a trimmed log");
  set_document_text(doc, "/* whole\nnew */ int text;\n");
  ASSERT_TRUE(update_highlighting(doc, in, SIZE_MAX, NO_LIMIT));
  expect_same_as_scratch(doc, "C++", "after replacing the text");
}

TEST(Highlighting, CrLfLinesKeepTheirCarriageReturnInside) {
  Document doc = make_doc("int a;\r\n// c\r\n");
  ASSERT_TRUE(update_highlighting(doc, inputs_for("C++"), 10, NO_LIMIT));
  bool ready = false;
  auto spans = highlighted_line(doc, 1, &ready);
  ASSERT_TRUE(ready);
  ASSERT_FALSE(spans.empty());
  // Only the newline ends a line, so the carriage return is the fifth byte here and the last span
  // must cover it.
  EXPECT_EQ(spans.back().end, 5u);  // "// c\r"
}

TEST(Utf16, OffsetsOfEmojiCjkAndInvalidBytes) {
  Utf16Line line;
  utf8_to_utf16("a😀中b", line);
  ASSERT_EQ(line.units.size(), 5u);  // a, two surrogates, 中, b
  EXPECT_EQ(line.units[1], 0xD83D);
  EXPECT_EQ(line.units[2], 0xDE00);
  EXPECT_EQ(line.units[3], u'中');
  // One entry per unit, then the length in bytes. Both surrogates point to byte 1; the emoji's 4
  // bytes put 中 at 5, its 3 bytes put b at 8, and the end is 9.
  std::vector<uint32_t> expected{0, 1, 1, 5, 8, 9};
  EXPECT_EQ(line.byte_of, expected);

  utf8_to_utf16("x\xff\xe4\xb8y\xf0\x9f\x98", line);  // a stray byte, truncated sequences
  // Each byte that belongs to no whole character gives its own U+FFFD, so these 8 bytes make 8
  // units.
  EXPECT_EQ(line.units, (std::u16string{u'x', u'\uFFFD', u'\uFFFD', u'\uFFFD', u'y', u'\uFFFD', u'\uFFFD', u'\uFFFD'}));
  EXPECT_EQ(line.byte_of.back(), 8u);
  utf8_to_utf16("\xed\xa0\x80\xc0\xaf", line);  // an encoded surrogate and an overlong form
  EXPECT_EQ(line.units.size(), 5u);
  // The same Utf16Line is filled again, so the call must clear what the last one left.
  utf8_to_utf16("", line);
  EXPECT_TRUE(line.units.empty());
  EXPECT_EQ(line.byte_of, std::vector<uint32_t>{0});
}

TEST(Highlighting, ByteOffsetsAfterEmojiAndCjk) {
  // The same line with ASCII and with wide characters inside the string literal: the tokens
  // after it must get the same colours at their byte positions.
  const std::string ascii = "const char* s = \"ab\"; int x = 42; // ab";
  const std::string wide = "const char* s = \"😀中\"; int x = 42; // 😀";
  Document a = make_doc(ascii);
  Document w = make_doc(wide);
  ASSERT_TRUE(update_highlighting(a, inputs_for("C++"), 0, NO_LIMIT));
  ASSERT_TRUE(update_highlighting(w, inputs_for("C++"), 0, NO_LIMIT));
  bool ready = false;
  auto sa = highlighted_line(a, 0, &ready);
  auto sw = highlighted_line(w, 0, &ready);
  for (const auto& s : sw) {
    // A continuation byte has 10 as its top two bits; a span starting on one would split a
    // character.
    EXPECT_TRUE(s.begin == wide.size() || (static_cast<unsigned char>(wide[s.begin]) & 0xC0) != 0x80)
        << "span starts inside a character at " << s.begin;
  }
  // The search starts at the opening quote, byte 16 in both lines. The semicolon is then at 20 in
  // the ASCII line and at 25 in the other, whose string holds 7 bytes instead of 2.
  for (const char* token : {"\"", "; int", "int", "42", "// "}) {
    size_t pa = ascii.find(token, ascii.find('"'));
    size_t pw = wide.find(token, wide.find('"'));
    ASSERT_NE(pa, std::string::npos);
    EXPECT_EQ(color_at(sa, pa), color_at(sw, pw)) << token;
  }
  // The closing quote and the text inside it are string-coloured; the semicolon is not.
  size_t close = wide.find("\";");
  EXPECT_EQ(color_at(sw, close), color_at(sw, wide.find("😀")));
  EXPECT_NE(color_at(sw, close + 1), color_at(sw, close));
  // The line ends in an emoji, 4 bytes but two units, so an end counted in units would fall short.
  EXPECT_EQ(sw.back().end, wide.size());
}

}  // namespace
}  // namespace tarn
