// The strict manifest reader: both forms, digests, unknown keys, and its exact error texts
// with their positions.
#include "updater/update_manifest.h"

#include <gtest/gtest.h>

namespace tarn {
namespace {

// The two raw strings join into one JSON object on a single line. ErrorTexts also appends to it,
// computing the expected column from its size.
const std::string FULL =
    R"({"version":"0.2.0","pub_date":"2026-01-02","notes":"Faster","macos_dmg":"https://h/T.dmg",)"
    R"("macos_zip":"https://h/T.zip","sha256":"abc"})";

// Every field has a different value, so two fields swapped by the reader would show up in the
// comparison.
TEST(UpdateManifest, ReadsEveryField) {
  Result<UpdateInfo> r = parse_update_manifest(FULL);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(*r, (UpdateInfo{"0.2.0", "2026-01-02", "Faster", "https://h/T.dmg", "https://h/T.zip", "abc"}));
}

// A missing digest, a null one and a five-element array all have to give nullopt, not an empty
// string. In the array form position decides the field, and the sixth element is the digest.
TEST(UpdateManifest, AcceptedForms) {
  const struct {
    const char* name;
    std::string body;
    std::optional<std::string> sha256;
    // Rows that leave this out expect "n"; the escapes row sets its own text.
    std::string notes = "n";
  } cases[] = {
      {"no digest key", R"({"version":"1","pub_date":"p","notes":"n","macos_dmg":"d","macos_zip":"z"})", std::nullopt},
      {"null digest", R"({"version":"1","pub_date":"p","notes":"n","macos_dmg":"d","macos_zip":"z","sha256":null})",
       std::nullopt},
      {"keys in any order, blanks around",
       " \r\n\t{ \"sha256\" : \"x\" , \"macos_zip\":\"z\",\"macos_dmg\":\"d\",\"notes\":\"n\",\"pub_date\":\"p\","
       "\"version\":\"1\"}\n ",
       "x"},
      {"unknown keys skipped whatever they hold",
       R"({"extra":{"a":[1,2.5e3,true,null,{"b":"\u00e9"}]},"version":"1","pub_date":"p","notes":"n",)"
       R"("macos_dmg":"d","macos_zip":"z","Version":7})",
       std::nullopt},
      {"array of five", R"(["1","p","n","d","z"])", std::nullopt},
      {"array of six", R"(["1","p","n","d","z","s"])", "s"},
      {"array with null digest", R"(["1","p","n","d","z",null])", std::nullopt},
      {"escapes", R"({"version":"1","pub_date":"p","notes":"a\n\"b\"\\\/\u00e9\ud83d\ude80","macos_dmg":"d","macos_zip":"z"})",
       std::nullopt, "a\n\"b\"\\/\u00e9\U0001F680"},
  };
  // pub_date and macos_dmg are not compared here; ReadsEveryField covers them.
  for (const auto& c : cases) {
    Result<UpdateInfo> r = parse_update_manifest(c.body);
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(r->version, "1") << c.name;
    EXPECT_EQ(r->macos_zip, "z") << c.name;
    EXPECT_EQ(r->notes, c.notes) << c.name;
    EXPECT_EQ(r->sha256, c.sha256) << c.name;
  }
}

TEST(UpdateManifest, ErrorTexts) {
  const struct {
    std::string body;
    // An error inside a value wins over the value's wrong type. The 200 nested brackets fail at
    // the 129th, one past 128 open levels, and not with "expected a string" for the first element.
    std::string error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"null", "invalid type: null, expected struct UpdateInfo at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected struct UpdateInfo at line 1 column 4"},
      {"12", "invalid type: integer `12`, expected struct UpdateInfo at line 1 column 2"},
      {"\"hi\"", "invalid type: string \"hi\", expected struct UpdateInfo at line 1 column 4"},
      {"garbage", "expected value at line 1 column 1"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"{\"version\":\"1\",\n\"version\":\"2\"}", "duplicate field `version` at line 2 column 9"},
      {R"({"sha256":null,"sha256":null})", "duplicate field `sha256` at line 1 column 23"},
      {R"({"version":"1","pub_date":"p","macos_dmg":"d"})", "missing field `notes` at line 1 column 46"},
      {"{}", "missing field `version` at line 1 column 2"},
      {R"({"version":5})", "invalid type: integer `5`, expected a string at line 1 column 12"},
      {R"({"version":-1.5})", "invalid type: floating point `-1.5`, expected a string at line 1 column 15"},
      {R"({"version":["1"]})", "invalid type: sequence, expected a string at line 1 column 16"},
      {R"({"notes":null})", "invalid type: null, expected a string at line 1 column 13"},
      {R"({"sha256":{}})", "invalid type: map, expected a string at line 1 column 12"},
      {R"(["1","p","n","d"])", "invalid length 4, expected struct UpdateInfo with 6 elements at line 1 column 17"},
      {"[]", "invalid length 0, expected struct UpdateInfo with 6 elements at line 1 column 2"},
      {R"(["1","p","n","d","z","s","x"])", "trailing characters at line 1 column 25"},
      {FULL + " {}", "trailing characters at line 1 column " + std::to_string(FULL.size() + 2)},
      {R"({"version":"1",})", "trailing comma at line 1 column 16"},
      {R"({"version" "1"})", "expected `:` at line 1 column 12"},
      {R"({"version":"1" "x"})", "expected `,` or `}` at line 1 column 16"},
      {R"({version:"1"})", "key must be a string at line 1 column 2"},
      {R"({"version":"1)", "EOF while parsing a string at line 1 column 13"},
      {R"({"version":"1")", "EOF while parsing an object at line 1 column 14"},
      {"{\"version\":\"a\tb\"}", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 14"},
      {R"({"version":"\q"})", "invalid escape at line 1 column 14"},
      {R"({"version":"\ud800x"})", "unexpected end of hex escape at line 1 column 19"},
      {R"({"x":01})", "invalid number at line 1 column 7"},
      {R"({"x":1e999})", "number out of range at line 1 column 10"},
      {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
      {std::string(200, '[') + std::string(200, ']'), "recursion limit exceeded at line 1 column 129"},
  };
  for (const auto& c : cases) {
    Result<UpdateInfo> r = parse_update_manifest(c.body);
    // Stops on a body that parses, since there would be no error to read.
    ASSERT_FALSE(r) << c.body;
    // The whole text is compared, so a change of wording or a column off by one fails the row.
    EXPECT_EQ(r.error(), c.error) << c.body;
  }
}

}  // namespace
}  // namespace tarn
