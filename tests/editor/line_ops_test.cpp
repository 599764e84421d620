// The line-editing operations: every case is (text, positions) -> (text, positions), in
// character offsets. « » examples: ⏎ is "\n", ⇥ is "\t". Each worked example holds for the
// reference model (support/line_ops_model.h) and, where its positions lie within the text, for
// the byte forms the editor runs; the byte forms then match the model at every position of a
// set of sample texts.
#include "editor/line_ops.h"

#include <gtest/gtest.h>

#include "core/utf8.h"
#include "support/line_ops_model.h"

namespace tarn {
namespace {

using namespace line_model;

// The byte forms driven with character offsets within the text, answering in character offsets
// as the model does.
namespace by_bytes {

// Byte offset of a character position. The callers check with within() first, so positions past
// the end do not come here.
size_t at(std::string_view text, size_t chars) { return char_to_byte(text, chars); }

TextAndCursor duplicate_line(std::string_view text, size_t cursor) {
  const ByteEdit e = duplicate_line_bytes(text, at(text, cursor));
  // The caret in a ByteEdit is a byte offset into the edited text, so it has to be converted with
  // out. Measured in the old text it could count the wrong characters.
  const std::string out = apply_byte_edit(text, e);
  return {out, byte_to_char(out, e.caret)};
}
// Here a goes in as the caret and b as the anchor, and they come back in that order, so a reversed
// selection keeps its direction.
TextAndSelection toggle_line_comment(std::string_view text, size_t a, size_t b, std::string_view language) {
  const ByteEdit e = toggle_line_comment_bytes(text, at(text, a), at(text, b), language);
  const std::string out = apply_byte_edit(text, e);
  return {out, byte_to_char(out, e.caret), byte_to_char(out, e.anchor)};
}
TextAndSelection indent_lines(std::string_view text, size_t a, size_t b, bool outdent, size_t tab) {
  const ByteEdit e = indent_lines_bytes(text, at(text, a), at(text, b), outdent, tab);
  const std::string out = apply_byte_edit(text, e);
  return {out, byte_to_char(out, e.caret), byte_to_char(out, e.anchor)};
}
TextAndCursor move_line(std::string_view text, size_t cursor, bool up) {
  const ByteEdit e = move_line_bytes(text, at(text, cursor), up);
  const std::string out = apply_byte_edit(text, e);
  return {out, byte_to_char(out, e.caret)};
}
// The selection as the model gives it: the opener's end first.
std::optional<TextAndSelection> auto_close_pair(std::string_view text, size_t a, size_t b, char32_t typed) {
  const std::optional<ByteEdit> e = auto_close_pair_bytes(text, at(text, a), at(text, b), typed);
  // An empty result means that no edit is made, and it is passed on as such so that it can be
  // compared with the model's empty result.
  if (!e) return std::nullopt;
  const std::string out = apply_byte_edit(text, *e);
  // The edit puts the caret at the later end of the selection, so the anchor comes first here to
  // match the model's order.
  return TextAndSelection{out, byte_to_char(out, e->anchor), byte_to_char(out, e->caret)};
}
std::optional<TextAndCursor> delete_empty_pair(std::string_view text, size_t cursor) {
  const std::optional<ByteEdit> e = delete_empty_pair_bytes(text, at(text, cursor));
  if (!e) return std::nullopt;
  const std::string out = apply_byte_edit(text, *e);
  return TextAndCursor{out, byte_to_char(out, e->caret)};
}

}  // namespace by_bytes

// The end itself counts as within, since a caret can stand after the last character. The length is
// in characters, as are the positions in the tables.
bool within(std::string_view text, size_t pos) { return pos <= utf8_length(text); }

TEST(CommentTokens, ByLowerCasedNameComparedWhole) {
  struct Case {
    std::string language;
    std::string_view prefix, suffix;
  };
  // The comparison takes the whole name, so "Python 3" is not Python and gets the default "// ",
  // as do "Plain Text" and the empty name. Only the block styles have a suffix, and its leading
  // space is part of it.
  std::vector<Case> cases = {
      {"Python", "# ", ""},        {"Bourne Again Shell (bash)", "# ", ""}, {"Makefile", "# ", ""},
      {"R", "# ", ""},             {"TOML", "# ", ""},                      {"SQL", "-- ", ""},
      {"Haskell", "-- ", ""},      {"INI", "; ", ""},                       {"Git Config", "; ", ""},
      {"CSS", "/* ", " */"},       {"less", "/* ", " */"},                  {"HTML", "<!-- ", " -->"},
      {"Markdown", "<!-- ", " -->"}, {"Plain Text", "// ", ""},             {"Java", "// ", ""},
      {"Python 3", "// ", ""},     {"", "// ", ""},
  };
  for (const Case& c : cases) {
    CommentSyntax s = comment_tokens(c.language);
    EXPECT_EQ(s.prefix, c.prefix) << c.language;
    EXPECT_EQ(s.suffix, c.suffix) << c.language;
  }
}

TEST(DuplicateLine, CopiesTheLineBelow) {
  struct Case {
    std::string text;
    size_t cursor;
    TextAndCursor expected;
  };
  // The cursor moves down by the length of its line plus the line feed. In "ab\ncd" at 2 that is 2
  // + 3 = 5; in "a\r\nb" the carriage return counts too, so 0 becomes 3. The same shift is added
  // to the unclamped 9, giving 12.
  std::vector<Case> cases = {
      {"ab\ncd", 4, {"ab\ncd\ncd", 7}},
      {"", 0, {"\n", 1}},
      {"ab\ncd", 0, {"ab\nab\ncd", 3}},
      {"ab\ncd\n", 6, {"ab\ncd\n\n", 7}},          // the empty last line
      {"ab\ncd", 2, {"ab\nab\ncd", 5}},            // at the end of the first line
      {"\u00E9\u20AC\nx", 1, {"\u00E9\u20AC\n\u00E9\u20AC\nx", 4}},  // characters, not bytes
      {"ab", 9, {"ab\nab", 12}},                   // beyond the text: clamped, shift still added
      {"a\r\nb", 0, {"a\r\na\r\nb", 3}},           // the carriage return belongs to the line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(duplicate_line(c.text, c.cursor), c.expected) << testing::PrintToString(c.text) << " @" << c.cursor;
    // The model also defines results for positions past the text; the byte form is compared only
    // where the position can be converted to a byte offset.
    if (within(c.text, c.cursor)) {
      EXPECT_EQ(by_bytes::duplicate_line(c.text, c.cursor), c.expected) << testing::PrintToString(c.text) << " @" << c.cursor;
    }
  }
}

TEST(ToggleLineComment, CommentsAndUncomments) {
  struct Case {
    const char* name;
    std::string text;
    size_t a, b;
    std::string language;
    std::string expected;
  };
  // Lines are uncommented only if each touched line is already a comment; a single plain or blank
  // one makes the whole range gain a prefix, hence "// // a". Uncommenting also accepts a marker
  // without its space, so "#x" becomes "x". A block suffix is removed only where it ends the line
  // apart from white space, and the cut runs to the line's end, taking a carriage return with it.
  // The space before the suffix stays.
  std::vector<Case> cases = {
      {"python comment", "x = 1", 3, 3, "Python", "# x = 1"},
      {"python uncomment", "# x = 1", 0, 0, "Python", "x = 1"},
      {"trimmed prefix only", "#x", 0, 0, "Python", "x"},
      {"keeps indentation", "  a\nb", 0, 4, "Java", "  // a\n// b"},
      {"mixed lines comment all", "// a\nb", 0, 5, "Java", "// // a\n// b"},
      {"all commented uncomment", "  // a\n//b\nc", 0, 7, "Java", "  a\nb\nc"},
      {"html block", "text", 0, 0, "HTML", "<!-- text -->"},
      {"html unblock leaves a space", "<!-- text -->", 0, 0, "HTML", "text "},
      {"css inner suffix stays", "/* a */ b", 0, 0, "CSS", "a */ b"},
      {"css cut at the last suffix", "/* a */ b */  ", 0, 0, "CSS", "a */ b "},
      {"blank line is commented", "a\n\nb", 0, 3, "C", "// a\n// \n// b"},
      {"white-space-only line keeps its indent", "   ", 1, 1, "C", "   // "},
      {"a blank touched line forces commenting", "// a\n", 0, 5, "C", "// // a\n// "},
      {"selection ending at a line start takes that line", "a\nb\nc", 0, 2, "C", "// a\n// b\nc"},
      {"untouched lines stay", "a\nb\nc", 2, 2, "C", "a\n// b\nc"},
      {"beyond the text touches nothing", "a\nb", 7, 9, "C", "a\nb"},
      {"unicode indentation", "\u3000x", 0, 0, "C", "\u3000// x"},
      {"crlf block suffix after the cr", "a\r\nb", 0, 0, "HTML", "<!-- a\r -->\nb"},
      {"crlf uncomment cuts the cr with the suffix", "<!-- a -->\r\nb", 0, 0, "HTML", "a \nb"},
      {"crlf line comment keeps the cr", "a\r\nb", 0, 0, "C", "// a\r\nb"},
      {"plain text uses slashes", "note", 0, 0, "Plain Text", "// note"},
  };
  for (const Case& c : cases) {
    // The offsets are left as they were although the text grows or shrinks in front of them:
    // position 3 in "x = 1" is still 3 in "# x = 1".
    TextAndSelection got = toggle_line_comment(c.text, c.a, c.b, c.language);
    EXPECT_EQ(got.text, c.expected) << c.name;
    EXPECT_EQ(got.a, c.a) << c.name;  // the selection is never shifted
    EXPECT_EQ(got.b, c.b) << c.name;
    if (within(c.text, c.a) && within(c.text, c.b)) {
      EXPECT_EQ(by_bytes::toggle_line_comment(c.text, c.a, c.b, c.language), got) << c.name << " (bytes)";
    }
  }
  // Applied twice, a python line comes back.
  EXPECT_EQ(toggle_line_comment(toggle_line_comment("x = 1", 0, 0, "Python").text, 0, 0, "Python").text, "x = 1");
  // a > b works the same as a < b.
  EXPECT_EQ(toggle_line_comment("a\nb", 2, 0, "C"), (TextAndSelection{"// a\n// b", 2, 0}));
}

TEST(IndentLines, IndentAndOutdent) {
  struct Case {
    const char* name;
    std::string text;
    size_t a, b;
    bool outdent;
    size_t tab;
    std::string expected;
  };
  // Outdenting removes at most one unit: up to tab spaces, and then a tab only if the spaces did
  // not fill the unit. With a tab size of 4, "  \tx" loses both spaces and the tab, while "
  // \tx" loses four spaces and keeps the tab. A tab with no spaces before it counts as a unit by
  // itself, but a tab size of 0 leaves even that in place.
  std::vector<Case> cases = {
      {"indent one line", "x", 0, 0, false, 4, "    x"},
      {"indent blank lines too", "a\n\nb", 0, 3, false, 2, "  a\n  \n  b"},
      {"selection end at a line start", "a\nb\nc", 0, 2, false, 4, "    a\n    b\nc"},
      {"six spaces", "      x", 0, 0, true, 4, "  x"},
      {"spaces then a tab", "  \tx", 0, 0, true, 4, "x"},
      {"two tabs", "\t\tx", 0, 0, true, 4, "\tx"},
      {"full unit then a tab stays", "    \tx", 0, 0, true, 4, "\tx"},
      {"nothing to remove", "x", 0, 0, true, 4, "x"},
      {"tab size zero removes nothing", "\tx", 0, 0, true, 0, "\tx"},
      {"tab size zero indents nothing", "x", 0, 0, false, 0, "x"},
      {"only spaces on the line", "  ", 0, 0, true, 4, ""},
      {"other white space is not removed", "\u3000x", 0, 0, true, 4, "\u3000x"},
      {"untouched stay", "  a\n  b", 4, 4, true, 2, "  a\nb"},
      {"beyond the text", "a", 5, 5, false, 4, "a"},
  };
  for (const Case& c : cases) {
    TextAndSelection got = indent_lines(c.text, c.a, c.b, c.outdent, c.tab);
    EXPECT_EQ(got, (TextAndSelection{c.expected, c.a, c.b})) << c.name;
    // Both ends have to lie in the text before they can be turned into byte offsets; the "beyond
    // the text" case runs on the model alone.
    if (within(c.text, c.a) && within(c.text, c.b)) {
      EXPECT_EQ(by_bytes::indent_lines(c.text, c.a, c.b, c.outdent, c.tab), got) << c.name << " (bytes)";
    }
  }
}

TEST(MoveLine, SwapsWithTheNeighbourAndKeepsTheColumn) {
  struct Case {
    const char* name;
    std::string text;
    size_t cursor;
    bool up;
    TextAndCursor expected;
  };
  // The cursor keeps its column within the moved line. In "a\nbb\nc" at 3 the column is 1; after
  // moving down, "bb" starts at 4, so the cursor is 5. A move past the first or last line returns
  // text and cursor unchanged. A position beyond the text counts as the start of the first line,
  // so moving down yields 2, and moving up leaves even the 9 alone.
  std::vector<Case> cases = {
      {"down", "a\nbb\nc", 3, false, {"a\nc\nbb", 5}},
      {"up", "a\nbb\nc", 3, true, {"bb\na\nc", 1}},
      {"first line up", "a\nb", 1, true, {"a\nb", 1}},
      {"last line down", "a\nb", 3, false, {"a\nb", 3}},
      {"the cursor travels with its line", "abc\nd", 3, false, {"d\nabc", 5}},
      {"final line feed stays", "a\nb\n", 0, false, {"b\na\n", 2}},
      {"into the empty last line", "a\nb\n", 2, false, {"a\n\nb", 3}},
      {"beyond the text is column 0 of line 1", "a\nb", 9, false, {"b\na", 2}},
      {"beyond the text, up: unchanged", "a\nb", 9, true, {"a\nb", 9}},
      {"multi-byte", "\u00E9\u00E9\nx", 1, false, {"x\n\u00E9\u00E9", 3}},
      {"end of line counts to that line", "ab\ncd", 2, false, {"cd\nab", 5}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(move_line(c.text, c.cursor, c.up), c.expected) << c.name;
    if (within(c.text, c.cursor)) {
      EXPECT_EQ(by_bytes::move_line(c.text, c.cursor, c.up), c.expected) << c.name << " (bytes)";
    }
  }
}

TEST(AutoClosePair, InsertsOrWraps) {
  struct Case {
    const char* name;
    std::string text;
    size_t a, b;
    char32_t typed;
    std::optional<TextAndSelection> expected;
  };
  // The returned positions enclose what lies between the two halves: in "a(b)" they are 2 and 3,
  // and with nothing selected they coincide. An apostrophe with no selection is refused after a
  // letter or a numeric character, so that "don't" can be typed; with a selection it wraps
  // regardless of what precedes it. Positions past the end are limited first: 7 and 9 in "ab" both
  // become 2, which gives "ab()" with 3.
  std::vector<Case> cases = {
      {"parenthesis", "ab", 1, 1, U'(', TextAndSelection{"a()b", 2, 2}},
      {"wraps a selection", "ab", 1, 2, U'(', TextAndSelection{"a(b)", 2, 3}},
      {"reversed selection", "ab", 2, 1, U'[', TextAndSelection{"a[b]", 2, 3}},
      {"braces", "", 0, 0, U'{', TextAndSelection{"{}", 1, 1}},
      {"quote", "x", 1, 1, U'"', TextAndSelection{"x\"\"", 2, 2}},
      {"grave", "", 0, 0, U'`', TextAndSelection{"``", 1, 1}},
      {"apostrophe after a letter", "don", 3, 3, U'\'', std::nullopt},
      {"apostrophe after a non-latin letter", "\u00E9", 1, 1, U'\'', std::nullopt},
      {"apostrophe after a digit", "9", 1, 1, U'\'', std::nullopt},
      {"apostrophe after a roman numeral (Nl)", "\u2160", 1, 1, U'\'', std::nullopt},
      {"apostrophe after superscript two (No)", "\u00B2", 1, 1, U'\'', std::nullopt},
      {"apostrophe after a space", "a ", 2, 2, U'\'', TextAndSelection{"a ''", 3, 3}},
      {"apostrophe at the start", "a", 0, 0, U'\'', TextAndSelection{"''a", 1, 1}},
      {"apostrophe wraps a selection after a letter", "ab", 1, 2, U'\'', TextAndSelection{"a'b'", 2, 3}},
      {"not an opener", "ab", 1, 1, U')', std::nullopt},
      {"positions limited to the text", "ab", 7, 9, U'(', TextAndSelection{"ab()", 3, 3}},
      {"character offsets", "\u00E9\u00E9", 1, 1, U'(', TextAndSelection{"\u00E9()\u00E9", 2, 2}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(auto_close_pair(c.text, c.a, c.b, c.typed), c.expected) << c.name;
    if (within(c.text, c.a) && within(c.text, c.b)) {
      EXPECT_EQ(by_bytes::auto_close_pair(c.text, c.a, c.b, c.typed), c.expected) << c.name << " (bytes)";
    }
  }
}

TEST(CharAtIs, CountsCharacters) {
  // The accented letter takes two bytes and the emoji below four, yet both count as one position.
  // An index at or past the end answers false rather than failing.
  EXPECT_TRUE(char_at_is("\u00E9(", 1, U'('));
  EXPECT_FALSE(char_at_is("\u00E9(", 2, U'('));
  EXPECT_TRUE(char_at_is("\U0001F600)", 1, U')'));
  EXPECT_TRUE(char_at_is("\U0001F600)", 0, U'\U0001F600'));
  EXPECT_FALSE(char_at_is("", 0, U')'));
  EXPECT_FALSE(char_at_is("a", 5, U'a'));
}

TEST(DeleteEmptyPair, RemovesBothHalves) {
  struct Case {
    std::string text;
    size_t cursor;
    std::optional<TextAndCursor> expected;
  };
  // The cursor must stand exactly between an opener and its own closer: before, after or beyond
  // the pair nothing happens, and "(]" is no pair. Quotes close themselves, so "''" at 1 is
  // removed. The new cursor is where the opener stood, 2 - 1 = 1 in "a[]b".
  std::vector<Case> cases = {
      {"()", 1, TextAndCursor{"", 0}},
      {"(x)", 1, std::nullopt},
      {"()", 0, std::nullopt},
      {"()", 2, std::nullopt},
      {"a[]b", 2, TextAndCursor{"ab", 1}},
      {"''", 1, TextAndCursor{"", 0}},
      {"(]", 1, std::nullopt},
      {"\u00E9{}", 2, TextAndCursor{"\u00E9", 1}},
      {"{}", 9, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(delete_empty_pair(c.text, c.cursor), c.expected) << testing::PrintToString(c.text) << " @" << c.cursor;
    if (within(c.text, c.cursor)) {
      EXPECT_EQ(by_bytes::delete_empty_pair(c.text, c.cursor), c.expected) << testing::PrintToString(c.text) << " @" << c.cursor;
    }
  }
}

TEST(IndentString, Spaces) {
  EXPECT_EQ(indent_string(4), "    ");
  // A tab size of 0 gives no text at all, in keeping with the indent case where it changes
  // nothing.
  EXPECT_EQ(indent_string(0), "");
}

// ---- the byte forms: the same results as the model, position by position ---------------------

const std::vector<std::string>& sample_texts() {
  // Built once and returned by reference, so the loops can hold references into it. The texts mix
  // characters of one to four bytes, both line endings, nested comment marks, wide white space and
  // adjacent pairs. They are short because some tests try each pair of positions with several
  // settings.
  static const std::vector<std::string> texts = {
      "",
      "a",
      "ab\ncd",
      "ab\ncd\n",
      "\n\n",
      "  x\n\ty {\n}",
      "\u00E9\u20AC\n\U0001F600(x)\n  // c",
      "a\r\nb\r\n",
      "<!-- a -->\r\nb",
      "/* a */ b */  \n\u3000x",
      "\u3000// x\n#y\n    \t\u00E9",
      "()[]{}''\"\"``",
      "don't\n\u00E9'x\n9",
      "\u2160\u00B2 ([{",
  };
  return texts;
}

// Every character boundary of the text, as (character offset, byte offset).
std::vector<std::pair<size_t, size_t>> boundaries(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> out;
  size_t chars = 0;
  for (size_t b = 0;; b = next_char(text, b), ++chars) {
    out.emplace_back(chars, b);
    if (b >= text.size()) break;
  }
  return out;
}

std::string where(const std::string& text, size_t a, size_t b) {
  // PrintToString escapes line feeds, so a failing sample stays on one line. The two positions are
  // character offsets.
  return testing::PrintToString(text) + " a=" + std::to_string(a) + " b=" + std::to_string(b);
}

TEST(ByteForms, DuplicateAndMoveMatchTheCharacterForms) {
  for (const std::string& text : sample_texts()) {
    // Here a is the character offset for the model and ab the byte offset of the same place for
    // the byte form.
    for (auto [a, ab] : boundaries(text)) {
      SCOPED_TRACE(where(text, a, a));
      TextAndCursor dup = duplicate_line(text, a);
      ByteEdit e = duplicate_line_bytes(text, ab);
      std::string got = apply_byte_edit(text, e);
      EXPECT_EQ(got, dup.text);
      // The model's cursor is converted in the edited text, since the bytes in front of it may
      // differ from those in the original.
      EXPECT_EQ(e.caret, char_to_byte(got, dup.cursor));
      for (bool up : {true, false}) {
        TextAndCursor moved = move_line(text, a, up);
        e = move_line_bytes(text, ab, up);
        got = apply_byte_edit(text, e);
        EXPECT_EQ(got, moved.text) << (up ? "up" : "down");
        EXPECT_EQ(e.caret, char_to_byte(got, moved.cursor)) << (up ? "up" : "down");
        // A moved line leaves no selection behind, so both ends have to coincide.
        EXPECT_EQ(e.caret, e.anchor);
      }
    }
  }
}

TEST(ByteForms, CommentAndIndentMatchTheCharacterFormsAndKeepCharacterOffsets) {
  const char* languages[] = {"C", "Python", "HTML", "CSS"};
  for (const std::string& text : sample_texts()) {
    for (auto [a, ab] : boundaries(text)) {
      // The two loops are independent, so b also comes before a and reversed selections are
      // covered.
      for (auto [b, bb] : boundaries(text)) {
        SCOPED_TRACE(where(text, a, b));
        for (const char* language : languages) {
          TextAndSelection want = toggle_line_comment(text, a, b, language);
          ByteEdit e = toggle_line_comment_bytes(text, ab, bb, language);
          std::string got = apply_byte_edit(text, e);
          EXPECT_EQ(got, want.text) << language;
          // The character offset stays the same, but its byte offset has to be measured again in
          // the new text. A form that returned the old byte offset would fail as soon as the
          // characters before the caret differ in size or number.
          EXPECT_EQ(e.caret, char_to_byte(got, a)) << language;
          EXPECT_EQ(e.anchor, char_to_byte(got, b)) << language;
        }
        // Size 0 checks that both directions leave the text alone; 2 and 4 meet lines whose
        // indentation is shorter than, equal to or longer than one unit.
        for (size_t tab : {0u, 2u, 4u}) {
          for (bool outdent : {false, true}) {
            TextAndSelection want = indent_lines(text, a, b, outdent, tab);
            ByteEdit e = indent_lines_bytes(text, ab, bb, outdent, tab);
            std::string got = apply_byte_edit(text, e);
            EXPECT_EQ(got, want.text) << tab << (outdent ? " outdent" : " indent");
            EXPECT_EQ(e.caret, char_to_byte(got, a));
            EXPECT_EQ(e.anchor, char_to_byte(got, b));
          }
        }
      }
    }
  }
}

TEST(ByteForms, PairsMatchTheCharacterForms) {
  // The closers and the plain letter open no pair, so for them both forms have to refuse. They
  // also give char_at_is characters to look for in the samples.
  const char32_t typed[] = {U'"', U'\'', U'`', U'(', U')', U'[', U']', U'{', U'}', U'x'};
  for (const std::string& text : sample_texts()) {
    for (auto [a, ab] : boundaries(text)) {
      for (char32_t c : typed) EXPECT_EQ(char_at_is_bytes(text, ab, c), char_at_is(text, a, c)) << where(text, a, a);
      std::optional<TextAndCursor> want_del = delete_empty_pair(text, a);
      std::optional<ByteEdit> del = delete_empty_pair_bytes(text, ab);
      // This has to be an ASSERT: the block below reads want_del whenever del has a value, which
      // is valid only if the two agree.
      ASSERT_EQ(del.has_value(), want_del.has_value()) << where(text, a, a);
      if (del) {
        std::string got = apply_byte_edit(text, *del);
        EXPECT_EQ(got, want_del->text);
        EXPECT_EQ(del->caret, char_to_byte(got, want_del->cursor));
      }
      for (auto [b, bb] : boundaries(text)) {
        for (char32_t c : typed) {
          SCOPED_TRACE(where(text, a, b) + " typed " + encode_utf8(c));
          std::optional<TextAndSelection> want = auto_close_pair(text, a, b, c);
          std::optional<ByteEdit> e = auto_close_pair_bytes(text, ab, bb, c);
          ASSERT_EQ(e.has_value(), want.has_value());
          // Both forms refused, as the line above has established, so there is no edit to compare.
          if (!e) continue;
          std::string got = apply_byte_edit(text, *e);
          EXPECT_EQ(got, want->text);
          // The caret at the later end, as the editor keys put a wrapped selection.
          EXPECT_EQ(e->caret, char_to_byte(got, want->b));
          EXPECT_EQ(e->anchor, char_to_byte(got, want->a));
        }
      }
    }
  }
}

TEST(ByteForms, NewLineAndReplacement) {
  struct Case {
    const char* text;
    size_t caret, anchor, tab;
    const char* expected;
    size_t expected_caret;
  };
  // Unlike the other tables, these offsets are bytes. The new line repeats the indentation found
  // before the caret on its line and adds one unit after an opener or a colon. For "  if x {" at 8
  // the caret ends at 8 + 1 + 2 + 4 = 15; after "  a]" there is no extra unit, so 4 + 1 + 2 = 7.
  // In "    x" at 2 only two spaces are copied, and the two after the caret move down with the x.
  const Case cases[] = {
      {"  if x {", 8, 8, 4, "  if x {\n      ", 15},
      {"  a]", 4, 4, 4, "  a]\n  ", 7},
      {"\t{  \u00A0", 6, 6, 4, "\t{  \u00A0\n\t    ", 12},  // trailing white space is ignored
      {"x\n  y:\nz", 6, 6, 2, "x\n  y:\n    \nz", 11},     // only the caret's line counts
      {"    x", 2, 2, 4, "  \n    x", 5},                   // only the part before the caret
      {"abc", 2, 1, 4, "a\nc", 2},                          // a selection is replaced
      {"\u00E9{", 3, 3, 4, "\u00E9{\n    ", 8},
      {"(", 9, 9, 4, "(\n    ", 6},                         // past the end counts as the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ByteEdit e = new_line_bytes(c.text, c.caret, c.anchor, c.tab);
    EXPECT_EQ(apply_byte_edit(c.text, e), c.expected);
    EXPECT_EQ(e.caret, c.expected_caret);
    EXPECT_EQ(e.anchor, c.expected_caret);
  }
  // The accented letter fills bytes 0 and 1, so the range from 2 to 3 is the "a". The caret ends
  // after the two inserted spaces, at 2 + 2 = 4.
  ByteEdit tab = replace_selection_bytes("\u00E9ab", 2, 3, "  ");
  EXPECT_EQ(apply_byte_edit("\u00E9ab", tab), "\u00E9  b");
  EXPECT_EQ(tab.caret, 4u);
}

// A key in a long text reads and replaces only the lines it works on.
TEST(ByteForms, EditOnlyTheLinesInvolved) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " {\n";
  // A line from the middle has plenty of text on both sides, so an edit that replaced everything
  // up to either end would far exceed the limits below.
  size_t mid = text.find("line 10000 ");
  size_t line = text.find('\n', mid) - mid;  // without its line feed
  struct Case {
    const char* name;
    ByteEdit edit;
    size_t max_removed;
  };
  const Case cases[] = {
      {"duplicate", duplicate_line_bytes(text, mid + 3), 0},
      {"move up", move_line_bytes(text, mid + 3, true), 2 * line + 1},
      {"move down", move_line_bytes(text, mid + 3, false), 2 * line + 1},
      {"comment", toggle_line_comment_bytes(text, mid + 3, mid + 3, "C"), line},
      {"indent two lines", indent_lines_bytes(text, mid, mid + line + 2, false, 4), 2 * line + 1},
      {"enter", new_line_bytes(text, mid + line, mid + line, 4), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(c.edit.removed, c.max_removed);
    EXPECT_LE(c.edit.inserted.size(), 2 * line + 9);  // two lines, a line feed, two indents
    // An edit may start no earlier than one line and its line feed before mid, which moving up
    // needs for the line above. The sum is on the left so that the unsigned values cannot wrap
    // below zero.
    EXPECT_GE(c.edit.pos + line + 1, mid);
  }
}

}  // namespace
}  // namespace tarn
