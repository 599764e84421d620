// UTF-8 validation, lossy decoding and offset conversions.
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// Runs tables of hand-written byte strings through the checking, lossy decoding, offset and
// encoding functions. The functions are also held against each other: what validates must come out
// of lossy decoding unchanged, and what lossy decoding returns must validate. The offset and
// decode tests share one string with characters of one to four bytes, so their expected tables all
// rest on its layout. This constant is the replacement character that the lossy and encode cases
// expect for bad input.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8Test, ValidityTable) {
  struct Case {
    std::string bytes;
    bool valid;
    const char* what;
  };
  // Some literals are split, as in "\xC3" "a", because a hex escape takes every hex digit that
  // follows and would swallow the a.
  for (const Case& c : {
           Case{"", true, "empty"},
           Case{"plain ascii text, long enough for the fast path", true, "ascii"},
           Case{"\xC3\xA9", true, "U+00E9"},
           Case{"\xE2\x82\xAC", true, "U+20AC"},
           Case{"\xF0\x9F\x98\x80", true, "U+1F600"},
           Case{"\xF4\x8F\xBF\xBF", true, "U+10FFFF"},
           Case{"\xED\x9F\xBF", true, "U+D7FF, below the surrogates"},
           Case{"\xEE\x80\x80", true, "U+E000, above the surrogates"},
           Case{std::string("a\0b", 3), true, "NUL is a character"},
           Case{"\xC0\x80", false, "overlong NUL"},
           Case{"\xC1\xBF", false, "overlong 2-byte"},
           Case{"\xE0\x80\xAF", false, "overlong 3-byte"},
           Case{"\xE0\x9F\xBF", false, "overlong 3-byte, top"},
           Case{"\xF0\x8F\xBF\xBF", false, "overlong 4-byte"},
           Case{"\xED\xA0\x80", false, "surrogate U+D800"},
           Case{"\xED\xBF\xBF", false, "surrogate U+DFFF"},
           Case{"\xF4\x90\x80\x80", false, "U+110000"},
           Case{"\xF5\x80\x80\x80", false, "lead byte F5"},
           Case{"\xFF", false, "byte FF"},
           Case{"\x80", false, "lone continuation"},
           Case{"\xC3", false, "truncated 2-byte"},
           Case{"\xE2\x82", false, "truncated 3-byte"},
           Case{"\xF0\x9F\x98", false, "truncated 4-byte"},
           Case{"abcdefgh\xC3", false, "truncated after the fast path"},
           Case{"\xC3" "a", false, "missing continuation"},
       }) {
    EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << c.what;
    if (c.valid) {
      EXPECT_EQ(utf8_lossy(c.bytes), c.bytes) << c.what;
    }
  }
}

TEST(Utf8Test, LossyReplacesMaximalSubparts) {
  struct Case {
    std::string bytes;
    std::string expected;
  };
  // In the first case F1 80 80, E1 80 and C2 are each the start of a sequence cut short, so each
  // run gives one replacement. In E0 80 AF the 80 cannot follow E0, so no run forms and each byte
  // gives its own.
  for (const Case& c : {
           // The worked example of the Unicode standard (U+FFFD substitution of maximal subparts).
           Case{"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" + R + R + R + "b" + R + "c" + R + R + "d"},
           Case{"\xC0\xAF", R + R},                 // overlong: each byte on its own
           Case{"\xE0\x80\xAF", R + R + R},
           Case{"\xED\xA0\x80", R + R + R},         // surrogate
           Case{"\xF4\x90\x80\x80", R + R + R + R},  // beyond U+10FFFF
           Case{"\xF0\x9F\x98", R},                 // truncated: one replacement
           Case{"\xF0\x9F\x98x", R + "x"},
           Case{"\xE2\x82" "\xE2\x82\xAC", R + "\xE2\x82\xAC"},
           Case{"ok\xFF" "ok", "ok" + R + "ok"},
       }) {
    EXPECT_EQ(utf8_lossy(c.bytes), c.expected);
    EXPECT_TRUE(is_valid_utf8(utf8_lossy(c.bytes)));
  }
}

// "a é € 😀 b": 1 + 2 + 3 + 4 + 1 bytes.
const std::string MIXED = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";

TEST(Utf8Test, CharAndByteOffsets) {
  ASSERT_EQ(MIXED.size(), 11u);
  EXPECT_EQ(utf8_length(MIXED), 5u);
  // The sixth entry is the end of the string: character index 5 equals the length and maps to byte
  // 11, and larger indexes stop there too.
  const size_t byte_of_char[] = {0, 1, 3, 6, 10, 11};
  for (size_t c = 0; c < 6; ++c) EXPECT_EQ(char_to_byte(MIXED, c), byte_of_char[c]) << c;
  EXPECT_EQ(char_to_byte(MIXED, 99), 11u);

  // A byte inside a character counts as before it.
  const size_t char_of_byte[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 4, 5};
  for (size_t b = 0; b < 12; ++b) EXPECT_EQ(byte_to_char(MIXED, b), char_of_byte[b]) << b;
  EXPECT_EQ(byte_to_char(MIXED, 99), 5u);

  // Bytes 6 to 9 belong to the four-byte character, so each of them goes back to 6; a boundary
  // such as 10 stays put.
  const size_t floor_of[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11};
  for (size_t b = 0; b < 12; ++b) EXPECT_EQ(floor_char_boundary(MIXED, b), floor_of[b]) << b;

  EXPECT_EQ(next_char(MIXED, 0), 1u);
  EXPECT_EQ(next_char(MIXED, 1), 3u);
  EXPECT_EQ(next_char(MIXED, 6), 10u);
  // From inside a character the step goes to the next boundary, 10, not to byte 8.
  EXPECT_EQ(next_char(MIXED, 7), 10u);
  EXPECT_EQ(next_char(MIXED, 11), 11u);
  EXPECT_EQ(prev_char(MIXED, 11), 10u);
  EXPECT_EQ(prev_char(MIXED, 10), 6u);
  EXPECT_EQ(prev_char(MIXED, 8), 6u);
  EXPECT_EQ(prev_char(MIXED, 0), 0u);
  // A position past the end counts as the end, so the result matches that for 11.
  EXPECT_EQ(prev_char(MIXED, 99), 10u);

  // The limit counts characters, not bytes: three characters here take 1 + 2 + 3 = 6 bytes.
  EXPECT_EQ(utf8_prefix(MIXED, 3), "a\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(utf8_prefix(MIXED, 50), MIXED);
  EXPECT_EQ(utf8_prefix("", 2), "");
}

TEST(Utf8Test, DecodeAndEncode) {
  struct Case {
    size_t pos;
    char32_t cp;
    size_t len;
  };
  // U+FFFD alone does not tell a bad byte from the end; the length does, 1 for the former and 0
  // for the latter.
  for (const Case& c : {Case{0, U'a', 1}, Case{1, 0xE9, 2}, Case{3, 0x20AC, 3}, Case{6, 0x1F600, 4},
                        Case{10, U'b', 1}, Case{7, 0xFFFD, 1} /* inside a character */,
                        Case{11, 0xFFFD, 0} /* at the end */, Case{50, 0xFFFD, 0} /* past it */}) {
    // Starts at a value no case expects, so a call that leaves the length unset fails.
    size_t len = 99;
    EXPECT_EQ(decode_utf8(MIXED, c.pos, &len), c.cp) << c.pos;
    EXPECT_EQ(len, c.len) << c.pos;
  }
  struct Enc {
    char32_t cp;
    std::string bytes;
  };
  // Pairs such as 0x7FF and 0x800 sit on both sides of a change in encoded length, here two bytes
  // to three.
  for (const Enc& e : {Enc{0x41, "A"}, Enc{0x7FF, "\xDF\xBF"}, Enc{0x800, "\xE0\xA0\x80"},
                       Enc{0xFFFF, "\xEF\xBF\xBF"}, Enc{0x10000, "\xF0\x90\x80\x80"},
                       Enc{0x10FFFF, "\xF4\x8F\xBF\xBF"}, Enc{0xD800, R}, Enc{0xDFFF, R}, Enc{0x110000, R}}) {
    EXPECT_EQ(encode_utf8(e.cp), e.bytes) << std::hex << static_cast<uint32_t>(e.cp);
  }
  // Starts non-empty to show that appending keeps the text already there.
  std::string out = "x";
  append_utf8(out, 0x1F600);
  EXPECT_EQ(out, "x\xF0\x9F\x98\x80");
}

}  // namespace
}  // namespace tarn
