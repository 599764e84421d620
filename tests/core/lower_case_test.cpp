// The one lower-casing rule of every filter: each character to its full lower-case form in the
// root locale, ASCII byte by byte, bytes that are not UTF-8 kept; and ASCII-only lowering for keys.
#include "core/lower_case.h"

#include <gtest/gtest.h>

#include "core/utf8.h"
#include "support/scoped_locale.h"

namespace tarn::test {
namespace {

struct Case {
  const char* text;
  const char* lowered;
};
const Case CASES[] = {
    {"", ""},
    {"ABC xyz 09", "abc xyz 09"},
    {"INI", "ini"},
    {"\u0130stanbul", "i\u0307stanbul"},               // İ: i and a combining dot, in every locale
    {"\u0049\u0300", "i\u0300"},                        // I and a grave: no Lithuanian dot added
    {"SCRIPT \u00DCn\u00EFcode", "script \u00FCn\u00EFcode"},
    {"\u03A3\u0391\u03A3", "\u03C3\u03B1\u03C3"},      // ΣΑΣ: no final-sigma context, σ each time
    {"\u1E9E", "\u00DF"},                               // capital sharp s
    {"\u216B", "\u217B"},                               // Roman numeral twelve
    {"\U00010400x", "\U00010428x"},                     // a letter above U+FFFF
    {"\U0001F600A", "\U0001F600a"},
    {"\xFF" "A\xC3", "\xFF" "a\xC3"},                  // bytes that are not UTF-8 stay
};

TEST(LowerCase, EachCharacterToItsFullLowerCaseForm) {
  for (const Case& c : CASES) EXPECT_EQ(lower_case(c.text), c.lowered) << testing::PrintToString(std::string(c.text));
  std::string out = "x";
  append_lower_case(out, "\u0130A");
  EXPECT_EQ(out, "xi\u0307a");
}

// A query lowered alone finds what it finds in the lowered whole: lowering two pieces gives the
// lowering of the two together, wherever the text is cut between characters.
TEST(LowerCase, APieceLowersToThatPieceOfTheLoweredText) {
  const std::string text = "\u039A\u0391\u03A3\u0391 \u0130NI \u1E9E\u00C9\U00010400";
  for (size_t cut = 0; cut <= text.size(); cut = next_char(text, cut)) {
    EXPECT_EQ(lower_case(text.substr(0, cut)) + lower_case(text.substr(cut)), lower_case(text)) << cut;
    if (cut == text.size()) break;
  }
}

// The user's locale changes nothing: under Turkish, Azeri or Lithuanian rules "I" would lower to
// a dotless "ı" or gain a dot; Tarn's filters must not care which locale started it.
TEST(LowerCase, TheUsersLocaleChangesNothing) {
  for (auto [icu_id, posix] : {std::pair{"tr_TR", "tr_TR.UTF-8"}, std::pair{"az_AZ", "az_AZ.UTF-8"},
                               std::pair{"lt_LT", "lt_LT.UTF-8"}}) {
    SCOPED_TRACE(icu_id);
    ScopedUserLocale user(icu_id, posix);
    for (const Case& c : CASES) EXPECT_EQ(lower_case(c.text), c.lowered) << testing::PrintToString(std::string(c.text));
    EXPECT_EQ(ascii_lower("INI.Cfg"), "ini.cfg");
  }
}

TEST(AsciiLower, OnlyAToZ) {
  EXPECT_EQ(ascii_lower("Makefile.AM \u00C9\xFF"), "makefile.am \u00C9\xFF");
  EXPECT_EQ(ascii_lower(""), "");
}

}  // namespace
}  // namespace tarn::test
