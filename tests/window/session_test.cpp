// session.json: the strict reader's accepted and refused files, the writer's exact text and
// number forms, round trips, and saving (atomic, folders made, paths that are not UTF-8).
#include "window/session.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include "window/app_state.h"
#include "window/json_text.h"
#include "support/fixtures.h"
#include "support/save_fault.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// The smallest file the reader accepts, changed member by member: {"name", "value"} replaces
// or adds a top-level member, {"settings.name", "value"} one of the settings object, and an
// empty value removes the member. `tail` is appended inside the outer object as it is.
std::string with(const std::vector<std::pair<std::string, std::string>>& changes = {}, const std::string& tail = "") {
  // A vector keeps the members in the order given, so the text comes out the same on each run. The
  // empty value of "settings" is a mark for join, which puts the nested object there. So
  // {"settings", ""} cannot remove that member, and the case without it is written out by hand.
  std::vector<std::pair<std::string, std::string>> top = {
      {"open_files", "[]"}, {"sidebar_width", "230"}, {"window_size", "[1100,720]"}, {"settings", ""}};
  // These five values must equal the defaults of Settings: the tests compare what minimal() reads
  // to with Settings{}, so a changed default has to be changed here too.
  std::vector<std::pair<std::string, std::string>> settings = {
      {"theme", "\"OneDark\""}, {"font_size", "14"}, {"tab_size", "4"}, {"word_wrap", "false"},
      {"show_line_numbers", "true"}};
  for (const auto& [name, value] : changes) {
    // The prefix "settings." is nine characters long, so "settings.tab_size" changes "tab_size" in
    // the inner list, while "root" goes to the outer list under its full name.
    bool nested = name.starts_with("settings.");
    auto& members = nested ? settings : top;
    std::string key = nested ? name.substr(9) : name;
    auto it = std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    // A name not in the list goes to its end. Values are pasted in as raw JSON, neither quoted nor
    // checked, so text needs its own quotes, and a value such as 1,"tab_size":4 slips in a second
    // member.
    if (it == members.end()) members.emplace_back(key, value);
    else it->second = value;
  }
  // Leaves the closing brace to the caller, so that `tail` can still land inside the outer object.
  // With no members left it returns just "{".
  auto join = [](const std::vector<std::pair<std::string, std::string>>& members, const std::string& settings_text) {
    std::string out = "{";
    for (const auto& [key, value] : members) {
      std::string v = key == "settings" && value.empty() ? settings_text : value;
      if (v.empty()) continue;
      // The text starts as "{", so a length over 1 means a member has been written and a comma is
      // due. Testing the loop position instead would leave a stray comma when the first member is
      // removed.
      if (out.size() > 1) out += ",";
      out += "\"" + key + "\":" + v;
    }
    return out;
  };
  // The inner object is closed first, since join swaps it in whole for the empty "settings" value.
  // with({}, ",") then ends in "},}", the trailing comma one of the refused cases needs.
  std::string settings_text = join(settings, "") + "}";
  return join(top, settings_text) + tail + "}";
}
std::string minimal() { return with(); }

// Floats are compared by their bits, so -0.0 and 0.0 count as different and a lost sign shows up,
// which == on floats would let pass.
void expect_same(const SessionState& a, const SessionState& b) {
  EXPECT_EQ(a.root, b.root);
  EXPECT_EQ(a.open_files, b.open_files);
  EXPECT_EQ(a.active_file, b.active_file);
  EXPECT_EQ(std::bit_cast<uint32_t>(a.sidebar_width), std::bit_cast<uint32_t>(b.sidebar_width));
  EXPECT_EQ(std::bit_cast<uint32_t>(a.window_size[0]), std::bit_cast<uint32_t>(b.window_size[0]));
  EXPECT_EQ(std::bit_cast<uint32_t>(a.window_size[1]), std::bit_cast<uint32_t>(b.window_size[1]));
  EXPECT_EQ(a.settings, b.settings);
  EXPECT_EQ(a.recent_files, b.recent_files);
  EXPECT_EQ(a.recent_projects, b.recent_projects);
}

// ---- reading ---------------------------------------------------------------------------------

TEST(SessionReader, MinimalFileTakesTheOptionalDefaults) {
  auto s = parse_session(minimal());
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->root);
  EXPECT_FALSE(s->active_file);
  EXPECT_TRUE(s->open_files.empty());
  EXPECT_TRUE(s->recent_files.empty());
  EXPECT_TRUE(s->recent_projects.empty());
  EXPECT_EQ(s->sidebar_width, 230.0f);
  EXPECT_EQ(s->window_size[0], 1100.0f);
  EXPECT_EQ(s->window_size[1], 720.0f);
  // Covers the settings the minimal file leaves out as well as the five it names: a missing
  // optional setting must read as its default.
  EXPECT_EQ(s->settings, Settings{});
}

TEST(SessionReader, AcceptedFiles) {
  // `check` looks at the session that was read; an empty lambda means that being accepted is all
  // the case asks for.
  struct Case {
    const char* what;
    std::string text;
    std::function<void(const SessionState&)> check;
  };
  const std::vector<Case> cases = {
      {"white space around the value", " \t\r\n" + minimal() + "\n\t\r ", [](const SessionState&) {}},
      {"unknown members at both levels, of any shape",
       with({{"settings.foo", R"({"a":[1,{"b":null}]})"}, {"settings.bar", "[]"}, {"foo", R"("x")"},
             {"baz", R"({"q":1.5e3})"}}),
       [](const SessionState& s) { EXPECT_EQ(s.settings, Settings{}); }},
      {"members in another order",
       R"({"settings":{"show_line_numbers":false,"word_wrap":true,"tab_size":2,"font_size":12.5,"theme":"Monokai"},)"
       R"("window_size":[800.5,600],"recent_projects":["/p"],"sidebar_width":51,"open_files":["/a","/b"],)"
       R"("active_file":"/b","recent_files":["/r1","/r2"],"root":"/p"})",
       [](const SessionState& s) {
         EXPECT_EQ(s.root, fs::path("/p"));
         EXPECT_EQ(s.open_files, (std::vector<fs::path>{"/a", "/b"}));
         EXPECT_EQ(s.active_file, fs::path("/b"));
         EXPECT_EQ(s.sidebar_width, 51.0f);
         EXPECT_EQ(s.window_size[0], 800.5f);
         EXPECT_EQ(s.settings.theme, Theme::Monokai);
         EXPECT_EQ(s.settings.font_size, 12.5f);
         EXPECT_EQ(s.settings.tab_size, 2u);
         EXPECT_TRUE(s.settings.word_wrap);
         EXPECT_FALSE(s.settings.show_line_numbers);
         EXPECT_EQ(s.recent_files, (std::vector<fs::path>{"/r1", "/r2"}));
         EXPECT_EQ(s.recent_projects, (std::vector<fs::path>{"/p"}));
       }},
      {"null root and active file", with({{"root", "null"}, {"active_file", "null"}}),
       [](const SessionState& s) {
         // A member given as null reads the same as one left out. That holds for these two paths
         // only: null for a list, a number or a boolean is refused below.
         EXPECT_FALSE(s.root);
         EXPECT_FALSE(s.active_file);
       }},
      {"font size written as an integer", R"({"open_files":[],"sidebar_width":0,"window_size":[0,0],"settings":)"
                                          R"({"theme":"OneLight","font_size":13,"tab_size":4,"word_wrap":false,)"
                                          R"("show_line_numbers":true}})",
       [](const SessionState& s) {
         // A float member takes a number without a point. The reverse does not hold: tab_size
         // refuses 4.0, because it is read as a whole number.
         EXPECT_EQ(s.settings.font_size, 13.0f);
         EXPECT_EQ(s.settings.theme, Theme::OneLight);
       }},
      {"the three optional settings missing or given",
       with({{"settings.code_folding", "false"}, {"settings.auto_close_pairs", "false"}}),
       [](const SessionState& s) {
         EXPECT_FALSE(s.settings.code_folding);
         EXPECT_FALSE(s.settings.auto_close_pairs);
         // auto_check_updates is the one optional setting this file does not name, so true here is
         // its default, next to two values that were given.
         EXPECT_TRUE(s.settings.auto_check_updates);
       }},
      {"tab size zero", with({{"settings.tab_size", "0"}}),
       [](const SessionState& s) { EXPECT_EQ(s.settings.tab_size, 0u); }},
      {"numbers of every JSON form for the floats",
       R"({"open_files":[],"sidebar_width":-2.5e1,"window_size":[1E3,-0],"settings":{"theme":"GitHubDark",)"
       R"("font_size":1e39,"tab_size":18446744073709551615,"word_wrap":false,"show_line_numbers":true}})",
       [](const SessionState& s) {
         // -2.5e1 is -25 and 1E3 is 1000, both exact as floats, so plain equality will do. The -0
         // compares equal to 0.0f whatever its sign; the sign is checked by bits in
         // HostileNumbersSurviveReadWriteRead.
         EXPECT_EQ(s.sidebar_width, -25.0f);
         EXPECT_EQ(s.window_size[0], 1000.0f);
         EXPECT_EQ(s.window_size[1], 0.0f);
         EXPECT_EQ(s.settings.font_size, FLT_MAX);  // beyond the 32-bit range: the nearest float
         // 18446744073709551615 is the largest 64-bit value. A double holds whole numbers exactly
         // only up to 2^53, so a reader going through one would not return this value.
         EXPECT_EQ(s.settings.tab_size, std::numeric_limits<uint64_t>::max());
       }},
      {"escaped and non-ASCII paths",
       with({{"root", R"("/h\u00e9\ud83d\ude00/\"q\"\\")"}, {"recent_files", R"(["/caf\u00e9","/été"])"}}),
       [](const SessionState& s) {
         EXPECT_EQ(s.root, fs::path("/h\xC3\xA9\xF0\x9F\x98\x80/\"q\"\\"));
         EXPECT_EQ(s.recent_files, (std::vector<fs::path>{"/caf\xC3\xA9", "/\xC3\xA9t\xC3\xA9"}));
       }},
  };
  for (const auto& c : cases) {
    // Names the case in failures reported from inside its lambda, which show only the line of the
    // check.
    SCOPED_TRACE(c.what);
    auto s = parse_session(c.text);
    // Ends the whole test at the first refused text, because the check on the next line needs a
    // session to read.
    ASSERT_TRUE(s) << c.text;
    c.check(*s);
  }
  // A skipped member nested very deeply is read without exhausting the stack.
  const size_t depth = 100000;
  // The nested value sits in an unknown member, so it is skipped rather than stored, but its
  // brackets must still be matched. A reader calling itself once per level would need 100000 stack
  // frames here.
  EXPECT_TRUE(parse_session(with({{"foo", std::string(depth, '[') + std::string(depth, ']')}})));
}

TEST(SessionReader, RefusedFiles) {
  // The base most cases damage in one place. It ends in ":true}}", so the truncated case, which
  // drops seven characters, stops right after the last member's name.
  const std::string ok = minimal();
  // Each text breaks one rule. Where the rule is about a member given twice, the second copy comes
  // through `tail` or is hidden in the raw value of another member, since with() itself would
  // replace the first.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"only white space", " \n\t\r "},
      {"byte-order mark", "\xEF\xBB\xBF" + ok},
      {"text after the value", ok + " x"},
      {"a second value", ok + "{}"},
      {"a NUL byte after the value", ok + std::string(1, '\0')},
      {"form feed is not JSON white space", "\f" + ok},
      {"no-break space is not JSON white space", "\xC2\xA0" + ok},
      {"truncated", ok.substr(0, ok.size() - 7)},
      {"a comment", "// session\n" + ok},
      {"a trailing comma", with({}, ",")},
      {"an array in place of the object", R"([null,[],null,230,[1100,720],{}])"},
      {"null", "null"},
      {"duplicate member at the top", with({}, R"(,"sidebar_width":231)")},
      {"duplicate member in settings", with({{"settings.x", "1,\"tab_size\":4"}})},
      {"duplicate optional member", with({{"root", "null"}}, R"(,"root":null)")},
      {"duplicate member inside a skipped member", with({{"foo", R"({"a":1,"a":1})"}})},
      {"missing open_files", with({{"open_files", ""}})},
      {"missing sidebar_width", with({{"sidebar_width", ""}})},
      {"missing window_size", with({{"window_size", ""}})},
      {"missing settings", R"({"open_files":[],"sidebar_width":1,"window_size":[1,1]})"},
      {"missing theme", with({{"settings.theme", ""}})},
      {"missing font_size", with({{"settings.font_size", ""}})},
      {"missing tab_size", with({{"settings.tab_size", ""}})},
      {"missing word_wrap", with({{"settings.word_wrap", ""}, {"open_files", R"(["/a"])"}, {"root", R"("/p")"}})},
      {"missing show_line_numbers", with({{"settings.show_line_numbers", ""}})},
      {"settings that are not an object", with({{"settings", "[]"}})},
      {"theme in the wrong case", with({{"settings.theme", R"("onedark")"}})},
      {"theme with a space", with({{"settings.theme", R"("One Dark")"}})},
      {"theme by number", with({{"settings.theme", "0"}})},
      {"tab size 4.0", with({{"settings.tab_size", "4.0"}})},
      {"tab size 4e0", with({{"settings.tab_size", "4e0"}})},
      {"tab size 1e2", with({{"settings.tab_size", "1e2"}})},
      {"tab size -1", with({{"settings.tab_size", "-1"}})},
      {"tab size -0", with({{"settings.tab_size", "-0"}})},
      {"tab size beyond 64 bits", with({{"settings.tab_size", "18446744073709551616"}})},
      {"tab size as text", with({{"settings.tab_size", R"("4")"}})},
      {"font size as text", with({{"settings.font_size", R"("14")"}})},
      {"window size of one", with({{"window_size", "[1]"}})},
      {"window size of three", with({{"window_size", "[1,2,3]"}})},
      {"window size with text", with({{"window_size", R"(["1",2])"}})},
      {"boolean as a number", with({{"settings.code_folding", "1"}})},
      {"boolean as text", with({{"settings.auto_check_updates", R"("true")"}})},
      {"null for a list", with({{"recent_files", "null"}})},
      {"null for a number", with({{"settings.font_size", "null"}})},
      {"null for a boolean", with({{"settings.code_folding", "null"}})},
      {"a path that is a number", with({{"root", "5"}})},
      {"a list with a number", with({{"recent_projects", R"(["/a",5])"}})},
      {"a list that is text", with({{"recent_files", R"("/a")"}})},
      {"invalid UTF-8 in a string", with({{"root", "\"/a\xFF\""}})},
      {"a lone surrogate escape", with({{"root", R"("/a\ud800")"}})},
      {"a raw line feed in a string", with({{"root", "\"/a\nb\""}})},
      // Numbers beyond the double range are clamped, but only numbers JSON allows.
      {"huge number with a leading zero", with({{"sidebar_width", "01e400"}})},
      {"huge number with a plus sign", with({{"sidebar_width", "+1e400"}})},
      {"huge number without exponent digits", with({{"sidebar_width", "1e400e"}})},
      {"huge number with a bare point", with({{"sidebar_width", "1.e400"}})},
      {"huge number as text", with({{"sidebar_width", R"("1e400")"}})},
  };
  // The fixture itself is accepted: each case fails for its own reason.
  ASSERT_TRUE(parse_session(ok));
  // EXPECT lets the loop go on, so one run lists every text that was wrongly accepted.
  for (const auto& [what, text] : cases) EXPECT_FALSE(parse_session(text)) << what << ": " << text;
}

// ---- writing ---------------------------------------------------------------------------------

SessionState full_session() {
  // A session with values in nearly every member, shared by the exact text, round trip and save
  // tests. recent_projects stays empty so that the text also shows how an empty list is written.
  SessionState s;
  s.root = "/home/u/proj";
  s.open_files = {"/home/u/proj/a.rs", "/home/u/proj/\"q\".txt"};
  s.active_file = "/home/u/proj/a.rs";
  s.sidebar_width = 230.0f;
  s.window_size = {1100.0f, 720.0f};
  s.settings.theme = Theme::GitHubDark;
  s.settings.font_size = 13.5f;
  s.settings.tab_size = 2;
  s.settings.word_wrap = true;
  s.settings.show_line_numbers = false;
  s.settings.auto_close_pairs = false;
  s.settings.auto_check_updates = true;
  s.settings.code_folding = false;
  // The first path holds a real tab character, which must be written as an escape. The second
  // holds é as two UTF-8 bytes, which must be written as they are.
  s.recent_files = {"/tmp/x\ty", "/home/u/caf\xC3\xA9.md"};
  return s;
}

TEST(SessionWriter, ExactTextOfAFullSession) {
  // In a raw string \" and \t stand for the two characters found in the file, not for a quote and
  // a tab. Order, two-space indent, the ".0" on whole floats and the missing line feed at the end
  // are all part of the comparison.
  const char* expected = R"({
  "root": "/home/u/proj",
  "open_files": [
    "/home/u/proj/a.rs",
    "/home/u/proj/\"q\".txt"
  ],
  "active_file": "/home/u/proj/a.rs",
  "sidebar_width": 230.0,
  "window_size": [
    1100.0,
    720.0
  ],
  "settings": {
    "theme": "GitHubDark",
    "font_size": 13.5,
    "tab_size": 2,
    "word_wrap": true,
    "show_line_numbers": false,
    "auto_close_pairs": false,
    "auto_check_updates": true,
    "code_folding": false
  },
  "recent_files": [
    "/tmp/x\ty",
    "/home/u/café.md"
  ],
  "recent_projects": []
})";
  EXPECT_EQ(session_to_json(full_session()), expected);
}

TEST(SessionWriter, DefaultsAndNonFiniteNumbers) {
  SessionState s;
  // JSON has no word for NaN or infinity. The writer turns NaN into 0.0 and an infinity into the
  // largest float of its sign, which this test follows through a sidebar width, a window width and
  // a font size.
  s.sidebar_width = NAN;
  s.window_size = {INFINITY, 0.0f};
  s.settings.font_size = -INFINITY;
  const std::string text = session_to_json(s);
  EXPECT_TRUE(text.starts_with("{\n  \"root\": null,\n  \"open_files\": [],\n  \"active_file\": null,\n"
                               "  \"sidebar_width\": 0.0,\n  \"window_size\": [\n    3.4028235e38,\n    0.0\n  ],\n"))
      << text;
  EXPECT_NE(text.find("\"font_size\": -3.4028235e38,"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("  \"recent_files\": [],\n  \"recent_projects\": []\n}")) << text;
  // Every number is written finite, so the file reads back instead of falling to the defaults.
  EXPECT_TRUE(parse_session(text));
}

TEST(SessionNumbers, HostileNumbersSurviveReadWriteRead) {
  // Whatever number a file holds, reading it gives a finite value and writing that value gives
  // a file that reads back to the same session: theme, lists and the rest are never lost.
  const std::string zeros400(400, '0');
  // The limits differ by case: 1e308 fits a double but not a float, 1e400 fits neither, and 1e-46
  // lies below half of the smallest float, about 1.4e-45, so it becomes 0. A negative number that
  // small keeps its sign as -0.0.
  const std::vector<std::pair<std::string, float>> cases = {
      {"1e308", FLT_MAX},
      {"-1e308", -FLT_MAX},
      {"1e400", FLT_MAX},
      {"-1e400", -FLT_MAX},
      {"1.5E+999999999999", FLT_MAX},
      {"-0.0e400", -0.0f},
      {"1e39", FLT_MAX},
      {"3.4028235e38", FLT_MAX},
      {"3.40282357e38", FLT_MAX},  // rounds up past the largest float
      {"1" + zeros400, FLT_MAX},
      {"-1" + zeros400 + ".5", -FLT_MAX},
      {"1e-400", 0.0f},
      {"-1e-400", -0.0f},
      {"1e-46", 0.0f},
      {"230", 230.0f},
  };
  // "window_size.0" and "window_size.1" are names for this loop only. with() does not know them
  // and would add them as unknown members, so the branches below build the whole pair instead.
  for (const char* member : {"sidebar_width", "window_size.0", "window_size.1", "settings.font_size"}) {
    for (const auto& [number, expected] : cases) {
      // Cut to 40 characters because two of the numbers have more than 400 digits; the refused
      // text below is cut for the same reason.
      SCOPED_TRACE(std::string(member) + " = " + number.substr(0, 40));
      std::string text;
      if (std::string_view(member) == "window_size.0") text = with({{"window_size", "[" + number + ", 720]"}});
      else if (std::string_view(member) == "window_size.1") text = with({{"window_size", "[1100, " + number + "]"}});
      else text = with({{member, number}});
      // Takes off the outer closing brace, adds two members and closes again. The list shows that
      // a bad number does not cost the rest of the session, and the unknown array puts the same
      // number in a place the reader skips. minimal() has no recent_files, so no duplicate arises.
      text = text.substr(0, text.size() - 1) + R"(,"recent_files":["/kept"],"unknown":[)" + number + "]}";
      auto first = parse_session(text);
      ASSERT_TRUE(first) << text.substr(0, 200);
      float read = std::string_view(member) == "sidebar_width"   ? first->sidebar_width
                   : std::string_view(member) == "window_size.0" ? first->window_size[0]
                   : std::string_view(member) == "window_size.1" ? first->window_size[1]
                                                                 : first->settings.font_size;
      // Compared by bits, since == would accept 0.0 where -0.0 is expected.
      EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(expected)) << read;
      EXPECT_EQ(first->recent_files, std::vector<fs::path>{"/kept"});
      const std::string written = session_to_json(*first);
      // root and active_file are not in the text, so the writer gives null for both. A third null
      // would mean that a number was written as null, and the reader refuses null for a number.
      size_t nulls = 0;
      for (size_t at = written.find("null"); at != std::string::npos; at = written.find("null", at + 1)) ++nulls;
      EXPECT_EQ(nulls, 2u) << "only root and active_file may be null: " << written;
      auto second = parse_session(written);
      ASSERT_TRUE(second) << written;
      expect_same(*second, *first);
      // Writing settles after one pass: the text written from the second reading is the same as
      // the first, so repeated starts and saves do not let a value drift.
      EXPECT_EQ(session_to_json(*second), written);
    }
  }
}

TEST(SessionWriter, RoundTrips) {
  SessionState s = full_session();
  // Values with no short exact decimal form, or near the ends of the range. They return unchanged
  // only if the writer gives enough digits: 1/3 needs eight, 0.33333334.
  s.sidebar_width = 0.1f;
  s.window_size = {1.0e-7f, 3.4028235e38f};
  s.settings.font_size = 1.0f / 3.0f;
  // Must be written as a whole number: passing through a double would round it to 2^64, which is
  // out of range and refused when read.
  s.settings.tab_size = std::numeric_limits<uint64_t>::max();
  // Two control characters without a short escape and a backslash, so the reader has to undo each
  // escape the writer makes.
  s.recent_projects = {"/p/\x01\x1f\\", "/"};
  auto back = parse_session(session_to_json(s));
  ASSERT_TRUE(back);
  expect_same(*back, s);
  // Unknown members are read and dropped: the next save writes the file without them.
  auto extra = parse_session(with({{"settings.foo", "1"}, {"foo", "[2]"}}));
  ASSERT_TRUE(extra);
  EXPECT_EQ(session_to_json(*extra), session_to_json(*parse_session(minimal())));
  EXPECT_EQ(session_to_json(*extra).find("foo"), std::string::npos);
}

TEST(SessionWriter, PathsThatAreNotUtf8AreLeftOut) {
  SessionState s;
  s.root = "/tmp/\xFFproj";
  // C0 AF is an overlong coding of "/", which UTF-8 forbids. Checking only that a lead byte is
  // followed by a continuation byte would let it through, and the reader would then refuse the
  // whole file.
  s.open_files = {"/ok.txt", "/bad\xC0\xAF.txt", "/also-ok.txt"};
  s.active_file = "/bad\xC0\xAF.txt";
  s.recent_files = {"/\xFE"};
  s.recent_projects = {"/\xFFproj", "/fine"};
  const std::string text = session_to_json(s);
  auto back = parse_session(text);
  ASSERT_TRUE(back) << text;
  // A single path that cannot be written becomes null, while in a list just the bad entry goes and
  // the others keep their order. Either way the file stays readable, so one odd name does not cost
  // the user the session.
  EXPECT_FALSE(back->root);
  EXPECT_FALSE(back->active_file);
  EXPECT_EQ(back->open_files, (std::vector<fs::path>{"/ok.txt", "/also-ok.txt"}));
  EXPECT_TRUE(back->recent_files.empty());
  EXPECT_EQ(back->recent_projects, (std::vector<fs::path>{"/fine"}));
}

TEST(JsonText, FloatForms) {
  // Each form has the fewest digits that read back to the same float, with ".0" added to whole
  // numbers. 1e12f is really 999999995904 but prints as 1000000000000.0. The exponent form starts
  // at 1e13 going up and below 1e-6 going down.
  const std::vector<std::pair<float, const char*>> cases = {
      {14.0f, "14.0"},
      {230.0f, "230.0"},
      {1100.0f, "1100.0"},
      {0.0f, "0.0"},
      {-0.0f, "-0.0"},
      {-2.5f, "-2.5"},
      {13.5f, "13.5"},
      {0.1f, "0.1"},
      {0.3f, "0.3"},
      {1.0f / 3.0f, "0.33333334"},
      {16777216.0f, "16777216.0"},
      {1e12f, "1000000000000.0"},
      {1e13f, "1e13"},
      {1e16f, "1e16"},
      {1.2345679e13f, "1.2345679e13"},
      {123456.79f, "123456.79"},
      {1e-5f, "0.00001"},
      {1e-6f, "0.000001"},
      {1.5e-6f, "0.0000015"},
      {1e-7f, "1e-7"},
      {2.5e-7f, "2.5e-7"},
      {FLT_MAX, "3.4028235e38"},
      {-FLT_MAX, "-3.4028235e38"},
      {FLT_MIN, "1.1754944e-38"},
      {std::numeric_limits<float>::denorm_min(), "1e-45"},
      // Not finite: the nearest finite value, and 0 for not a number, so the file stays valid.
      {NAN, "0.0"},
      {-NAN, "0.0"},
      {INFINITY, "3.4028235e38"},
      {-INFINITY, "-3.4028235e38"},
  };
  // The result is compared as text, so 0.0 and -0.0 stay apart here too.
  for (const auto& [value, text] : cases) EXPECT_EQ(json_float(value), text) << value;
}

TEST(JsonText, FloatsReadBackExactly) {
  // A sweep over the whole 32-bit range: each form must read back to the same bits.
  for (uint64_t bits = 1; bits < 0x7f800000u; bits += 0x3fd1) {
    // The count runs from the smallest float, bits 1, up to just below infinity, 0x7f800000. The
    // step of 16337 gives about 131000 values, and being odd it reaches both even and odd last
    // bits. Negative values are not part of the sweep.
    float v = std::bit_cast<float>(static_cast<uint32_t>(bits));
    std::string text = json_float(v);
    // strtof reads straight to 32 bits. Reading a double first and narrowing it would round twice
    // and could end on a neighbouring float.
    float back = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(v)) << text;
  }
}

TEST(JsonText, HugeNumbersAreClampedOutsideStringsOnly) {
  // An empty result means there was nothing to change: 1e308 still fits a double, -1.5e-400 is
  // tiny rather than huge, and the last 1e400 is inside a string.
  EXPECT_FALSE(clamp_huge_json_numbers(R"({"a":[1e308,-1.5e-400,"1e400"]})"));
  // Shows where strings end: the escaped quote in the key does not close it, while the quote after
  // the escaped backslash in "x\\" does, so -2E+401 is seen as a number. 01e400 is not valid JSON
  // and stays as it is; clamping it would turn a file that must be refused into an accepted one.
  EXPECT_EQ(clamp_huge_json_numbers(R"({"\"1e400":1e400,"b":["x\\",-2E+401,01e400]})"),
            std::string(R"({"\"1e400":1.7976931348623157e308,"b":["x\\",-1.7976931348623157e308,01e400]})"));
}

TEST(JsonText, StringEscapes) {
  std::string out;
  append_json_string(out, std::string("a\"b\\c\n\r\t\b\f\x01\x1f\x7f \xC3\xA9/", 17));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\n\\r\\t\\b\\f\\u0001\\u001f\x7f \xC3\xA9/\"");
}

// ---- loading and saving files ----------------------------------------------------------------

TEST(SessionFile, LivesInTheConfigFolder) {
  TempDir home;
  ScopedHome scoped(home.path());
  EXPECT_EQ(session_file_path(), home.path() / ".config" / "tarn" / "session.json");
}

TEST(SessionFile, UnusableFilesGiveDefaultsAndStayUntouched) {
  TempDir dir;
  const std::vector<std::pair<const char*, std::string>> files = {
      {"truncated", minimal().substr(0, 40)},
      {"not UTF-8", "{\"open_files\":[\"\xFF\"]}"},
      {"invalid", "{\"open_files\":[],\"sidebar_width\":\"wide\"}"},
  };
  for (const auto& [what, bytes] : files) {
    auto file = dir.write("session.json", bytes);
    SessionState s = load_session_from(file);
    expect_same(s, SessionState{});
    // Loading only reads. Moving a refused file aside is left to save_session, so a run that never
    // saves leaves the user's file where it was.
    EXPECT_EQ(read_file(file), bytes) << what;
  }
  expect_same(load_session_from(dir / "missing.json"), SessionState{});
  expect_same(load_session_from(dir.path()), SessionState{});  // a folder is not a file
}

// A file the reader refuses is the user's: the first save moves it aside, replacing an older
// kept one, and the log says once where it went; later saves only write the session.
TEST(SessionFile, RefusedFileIsKeptAsideAtTheFirstSave) {
  // The files fail in different ways, among them a wrong number form, bytes that are not UTF-8 and
  // a missing end, and each must be kept byte for byte.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"whole number written 4.0", with({{"settings.tab_size", "4.0"}})},
      {"a comment", "// mine\n" + minimal()},
      {"byte-order mark", "\xEF\xBB\xBF" + minimal()},
      {"one invalid byte", with({{"root", "\"/p\xFFq\""}})},
      {"truncated", minimal().substr(0, 40)},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    TempDir home;
    ScopedHome scoped(home.path());
    const fs::path file = *session_file_path();
    write_bytes(file, bytes);
    // An older kept file is already there, so the move has to replace it instead of failing or
    // choosing another name.
    write_bytes(rejected_session_path(file), "an older kept file");
    LoadedSession loaded = read_session();
    EXPECT_TRUE(loaded.rejected);
    expect_same(loaded.session, SessionState{});

    AppState app = make_test_app();
    // Carries the finding of the read over to the first save. The test sets it by hand because it
    // makes its AppState without going through a start.
    app.rejected_session.pending = loaded.rejected;
    // Neither the default 14 nor a value from the refused file, so reading 17 back proves that
    // this save wrote the file.
    app.settings.font_size = 17.0f;
    const std::string status_before = app.status_message;
    save_session(app);
    EXPECT_EQ(read_file(rejected_session_path(file)), bytes);
    EXPECT_EQ(load_session().settings.font_size, 17.0f);
    ASSERT_EQ(app.git_panel.logs.size(), 1u);
    EXPECT_EQ(app.git_panel.logs[0].source, "Session");
    EXPECT_EQ(app.git_panel.logs[0].level, LogLevel::Warning);
    EXPECT_NE(app.git_panel.logs[0].message.find("kept as " + rejected_session_path(file).string()),
              std::string::npos);
    EXPECT_EQ(app.status_message, status_before) << "housekeeping leaves the status line alone";

    app.settings.font_size = 19.0f;
    save_session(app);
    // By now session.json holds our own text. If the first save had left the mark pending, this
    // second one would move that text over the user's kept file and lose it.
    EXPECT_EQ(read_file(rejected_session_path(file)), bytes) << "the kept file is never replaced by our own";
    EXPECT_EQ(load_session().settings.font_size, 19.0f);
    EXPECT_EQ(app.git_panel.logs.size(), 1u);
  }
}

TEST(SessionFile, OnlyAFileOfTheUsersIsRefused) {
  TempDir dir;
  EXPECT_FALSE(read_session_file(dir / "missing.json").rejected);
  EXPECT_FALSE(read_session_file(dir.path()).rejected);  // a folder: nothing to keep, nothing we can write
  EXPECT_FALSE(read_session_file(dir.write("good.json", minimal())).rejected);
  EXPECT_TRUE(read_session_file(dir.write("bad.json", "{")).rejected);
  // An empty file counts as refused, though it holds nothing, because it is a regular file that
  // does not parse. A missing path and a folder do not count.
  EXPECT_TRUE(read_session_file(dir.write("empty.json", "")).rejected);
}

// When the file cannot be moved aside it must not be written over: nothing is saved, the log
// says so once, and a later save tries again.
TEST(SessionFile, RefusedFileThatCannotBeMovedIsNotWrittenOver) {
  TempDir home;
  ScopedHome scoped(home.path());
  const fs::path file = *session_file_path();
  write_bytes(file, "{ \"mine\": true");
  // Makes a folder that is not empty under the name the kept file would take. A rename cannot put
  // a file over a folder, not even for root, so the move fails without any permission bits.
  write_bytes(rejected_session_path(file) / "blocker", "a folder of that name");
  AppState app = make_test_app();
  app.rejected_session.pending = read_session().rejected;
  save_session(app);
  // A second failing save: the file must still be the user's, and the single log entry below shows
  // that the error is not repeated.
  save_session(app);
  EXPECT_EQ(read_file(file), "{ \"mine\": true");
  ASSERT_EQ(app.git_panel.logs.size(), 1u);
  EXPECT_EQ(app.git_panel.logs[0].level, LogLevel::Error);

  fs::remove_all(rejected_session_path(file));
  // With the folder gone the same call moves the file, writes the session and adds the second log
  // entry. This works only because the failed saves left the mark pending.
  save_session(app);
  EXPECT_EQ(read_file(rejected_session_path(file)), "{ \"mine\": true");
  EXPECT_TRUE(parse_session(read_file(file)));
  EXPECT_EQ(app.git_panel.logs.size(), 2u);
}

TEST(SessionFile, SaveMakesTheFolderAndLoadReadsItBack) {
  TempDir home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  // The saved window size comes from this handle, not from a field of AppState, so it has to be
  // set before saving.
  app.repaint_handle->set_inner_size(InnerSize{1280.0f, 800.0f});
  app.root = home.path();
  app.layout.sidebar_width = 260.0f;
  app.settings.theme = Theme::OneLight;
  app.recent.files = {home / "r.txt"};
  save_session(app);

  auto file = home.path() / ".config" / "tarn" / "session.json";
  ASSERT_TRUE(fs::is_regular_file(file));
  // The file holds the writer's text and nothing more, not even a line feed at the end.
  EXPECT_EQ(read_file(file), session_to_json(session_from_app(app)));
  SessionState back = load_session();
  EXPECT_EQ(back.root, home.path());
  EXPECT_EQ(back.window_size[0], 1280.0f);
  EXPECT_EQ(back.window_size[1], 800.0f);
  EXPECT_EQ(back.sidebar_width, 260.0f);
  EXPECT_EQ(back.settings.theme, Theme::OneLight);
  EXPECT_EQ(back.recent_files, app.recent.files);
}

TEST(SessionFile, SessionFromAppListsFilesInTabOrder) {
  AppState app = make_test_app();
  app.documents.clear();
  // The empty string stands for a document without a path, placed between two files so that
  // leaving it out shifts the positions after it.
  for (const char* p : {"/p/one.txt", "", "/p/three.txt"}) {
    Document d = new_untitled_document();
    if (*p) d.path = p;
    app.documents.push_back(std::move(d));
  }
  activate_position(app, 2);
  SessionState s = session_from_app(app);
  // Three tabs give two paths: the untitled one has nothing to reopen. The active file is
  // therefore stored as a path, since position 2 in the tabs is entry 1 of this list.
  EXPECT_EQ(s.open_files, (std::vector<fs::path>{"/p/one.txt", "/p/three.txt"}));
  EXPECT_EQ(s.active_file, fs::path("/p/three.txt"));
  activate_position(app, 1);  // the untitled one
  EXPECT_FALSE(session_from_app(app).active_file);
  activate_position(app, 7);  // out of range
  EXPECT_FALSE(session_from_app(app).active_file);
  // No inner rectangle reported: 0 × 0, which the next start turns into 1100 × 720.
  app.repaint_handle->set_inner_size(std::nullopt);
  EXPECT_EQ(session_from_app(app).window_size, (std::array<float, 2>{0.0f, 0.0f}));
  // A missing handle must give the same zeros as a handle without a size, so saving also works
  // when there is no window.
  app.repaint_handle.reset();
  EXPECT_EQ(session_from_app(app).window_size, (std::array<float, 2>{0.0f, 0.0f}));
}

TEST(SessionFile, NonUtf8PathDoesNotStopLaterSaves) {
  TempDir home;
  ScopedHome scoped(home.path());
  AppState app = make_test_app();
  app.root = home / "\xFFproj";
  // root, the open file and the active file all lead to paths that are not UTF-8, so the session
  // is written with none of them and must still load.
  app.active().path = home / "bad\xFF.txt";
  save_session(app);
  auto file = *session_file_path();
  auto first = load_session();
  EXPECT_FALSE(first.root);
  EXPECT_TRUE(first.open_files.empty());
  EXPECT_FALSE(first.active_file);
  ASSERT_TRUE(fs::exists(file));

  app.settings.font_size = 18.0f;  // a later change still reaches the file
  save_session(app);
  EXPECT_EQ(load_session().settings.font_size, 18.0f);
}

// RAII: a file-size limit for this process, so that writing the new file fails for real (the
// tests run as root, where permission bits would not stop a write).
class ScopedFileSizeLimit {
 public:
  // The limit holds for each file the process writes, so a scope should contain the save under
  // test and little else.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    // Must come before the limit. The default action of SIGXFSZ ends the process; with the signal
    // ignored, a write past the limit fails with EFBIG and the save can report it.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    // Lowers the soft limit only. The hard one stays as it was, so the destructor can raise the
    // soft limit again without special rights.
    lim.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    // Put back after the limit is lifted; in the other order a write in between could still raise
    // the signal with its old action in force.
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

TEST(SessionFile, FailedSaveLeavesTheOldFile) {
  TempDir dir;
  const std::string old_text = minimal();
  auto file = dir.write("tarn/session.json", old_text);
  SessionState bigger = full_session();
  {
    // 64 bytes are far fewer than the full session needs, so the write starts and then breaks off
    // part way, the case in which writing straight into session.json would have destroyed it.
    ScopedFileSizeLimit limit(64);
    EXPECT_FALSE(save_session_to(bigger, file));
  }
  EXPECT_EQ(read_file(file), old_text);
  size_t entries = 0;
  // The iterator leaves out "." and ".." but lists other names that start with a dot, so a hidden
  // temporary file would be counted.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "tarn")) ++entries;
  EXPECT_EQ(entries, 1u) << "no temporary file is left behind";
  // Once writing works again, the save goes through.
  EXPECT_TRUE(save_session_to(bigger, file));
  EXPECT_EQ(read_file(file), session_to_json(bigger));
}

TEST(SessionFile, FullOrReadOnlyDiskLeavesTheOldSessionUntilASaveSucceeds) {
  // One failure for each step of a save, with an error a real disk can give there. Sync and rename
  // matter as much as the write: space or quota can run out after the writes themselves seemed to
  // succeed.
  for (auto [step, err] : {std::pair{SaveStep::Create, EROFS}, std::pair{SaveStep::Write, ENOSPC},
                           std::pair{SaveStep::Sync, EDQUOT}, std::pair{SaveStep::Rename, ENOSPC}}) {
    SCOPED_TRACE(err);
    TempDir dir;
    const std::string old_text = minimal();
    auto file = dir.write("tarn/session.json", old_text);
    {
      // The inner scope ends the fault before the second save below, which has to succeed on the
      // same folder.
      InjectedSaveFault fault(step, err);
      EXPECT_FALSE(save_session_to(full_session(), file));
    }
    EXPECT_EQ(read_file(file), old_text);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir / "tarn")) names.push_back(e.path().filename().string());
    // Compares the names and not just their number, so a temporary left in place of the session
    // would be noticed as well.
    EXPECT_EQ(names, std::vector<std::string>{"session.json"});
    EXPECT_TRUE(save_session_to(full_session(), file));
    EXPECT_EQ(read_file(file), session_to_json(full_session()));
  }
}

// A run killed between naming the temporary and the rename left it; the next start removes it
// even when that run never saves the session.
TEST(SessionFile, TemporaryLeftByAKilledRunGoesAtTheNextStart) {
  TempDir home;
  ScopedHome scoped(home.path());
  auto file = session_file_path();
  ASSERT_TRUE(file);
  write_bytes(*file, minimal());
  // The name has the form of a save's temporary: a dot, the target's name, ".tarn-", eight hex
  // digits and ".tmp". If the saving code changes that form, this name has to follow.
  write_bytes(file->parent_path() / ".session.json.tarn-0123abcd.tmp", "left by a killed run");
  (void)load_session();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(file->parent_path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"session.json"});
}

TEST(SessionFile, TemporaryLeftByAKilledSaveGoesAtTheNextSave) {
  TempDir dir;
  auto file = dir.write("tarn/session.json", minimal());
  dir.write("tarn/.session.json.tarn-0123abcd.tmp", "left by a save that was killed");
  // Cleans up without load_session having run: the save itself removes the old temporary from the
  // target's folder as well as its own.
  ASSERT_TRUE(save_session_to(full_session(), file));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir / "tarn")) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"session.json"});
}

TEST(SessionFile, SaveThroughALinkKeepsTheLink) {
  TempDir dir;
  // The real file lies in another folder and under another name than the link, as when settings
  // are kept in one place and linked from there.
  auto real = dir.write("dotfiles/tarn-session.json", "old");
  fs::create_directories(dir / "cfg");
  fs::create_symlink(real, dir / "cfg" / "session.json");
  ASSERT_TRUE(save_session_to(full_session(), dir / "cfg" / "session.json"));
  // A rename onto the link's own path would replace the link with a plain file and leave the real
  // one old. The save has to follow the link and replace its target.
  EXPECT_TRUE(fs::is_symlink(dir / "cfg" / "session.json"));
  EXPECT_EQ(read_file(real), session_to_json(full_session()));
}

// ---- settings in use -------------------------------------------------------------------------

TEST(SettingsRanges, FontAndTabSizes) {
  // Finite sizes are held within 6 to 72, so 5 gives 6 and 1e9 gives 72. NaN and both infinities
  // carry no usable size and give the default 14, not the nearer end of the range.
  const std::vector<std::pair<float, float>> fonts = {
      {14.0f, 14.0f}, {13.0f, 13.0f}, {6.0f, 6.0f}, {5.0f, 6.0f}, {-3.0f, 6.0f},
      {72.0f, 72.0f}, {1e9f, 72.0f}, {NAN, 14.0f}, {INFINITY, 14.0f}, {-INFINITY, 14.0f}};
  for (auto [stored, used] : fonts) {
    Settings s;
    s.font_size = stored;
    EXPECT_EQ(usable_font_size(s), used) << stored;
  }
  // Held within 1 to 32. The reader accepts 0 and the largest 64-bit value, so this is the step
  // that keeps a tab from having no width or a huge one.
  const std::vector<std::pair<uint64_t, uint64_t>> tabs = {
      {4, 4}, {0, 1}, {1, 1}, {32, 32}, {33, 32}, {std::numeric_limits<uint64_t>::max(), 32}};
  for (auto [stored, used] : tabs) {
    Settings s;
    s.tab_size = stored;
    EXPECT_EQ(usable_tab_size(s), used) << stored;
  }
}

TEST(SettingsRanges, InitialWindowSize) {
  // The width decides first: unless it is over 100, both sides take 1100 x 720, and NaN fails that
  // test too. Otherwise each side stands alone: one that is not finite takes its default, others
  // are rounded and held between 400 x 300 and 16384. So infinity x 800 gives 1100 x 800.
  const std::vector<std::pair<std::array<float, 2>, std::array<int, 2>>> cases = {
      {{0.0f, 0.0f}, {1100, 720}},         // nothing was reported at the last save
      {{100.0f, 900.0f}, {1100, 720}},     // the width must be over 100, strictly
      {{-5.0f, 900.0f}, {1100, 720}},
      {{NAN, 900.0f}, {1100, 720}},
      {{1280.0f, 800.0f}, {1280, 800}},
      {{1280.4f, 799.6f}, {1280, 800}},
      {{100.5f, 50.0f}, {400, 300}},       // over 100, but no smaller than the window can be
      {{20000.0f, 1e30f}, {16384, 16384}},
      {{INFINITY, 800.0f}, {1100, 800}},
      {{1280.0f, NAN}, {1280, 720}},
  };
  for (const auto& [saved, used] : cases) {
    SessionState s;
    s.window_size = saved;
    EXPECT_EQ(initial_window_size(s), used) << saved[0] << " x " << saved[1];
  }
}

TEST(SettingsRanges, WindowFitsTheWorkArea) {
  struct Case {
    std::array<int, 2> size, work_area, fitted;
  };
  // Each side is cut to the work area by itself, without keeping the proportions: 2560 x 700 in
  // 1920 x 1160 gives 1920 x 700. A work area side of zero or less counts as unknown and leaves
  // that side alone, so with -1 x 500 only the height shrinks.
  const std::vector<Case> cases = {
      {{16384, 16384}, {1920, 1200}, {1920, 1200}},  // a saved [1e30, 1e30]
      {{1280, 800}, {1920, 1200}, {1280, 800}},
      {{1920, 1200}, {1920, 1200}, {1920, 1200}},
      {{2560, 700}, {1920, 1160}, {1920, 700}},
      {{1100, 720}, {1024, 600}, {1024, 600}},
      {{1100, 720}, {0, 0}, {1100, 720}},  // no work area known: the size as asked
      {{1100, 720}, {-1, 500}, {1100, 500}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fit_window_to_work_area(c.size, c.work_area), c.fitted)
        << c.size[0] << "x" << c.size[1] << " in " << c.work_area[0] << "x" << c.work_area[1];
}

}  // namespace
}  // namespace tarn::test
