// Where the keyboard goes in the real window under Xvfb: a key held while the window that took
// its press closes ends with that window (its repeats and release reach nothing after it), and
// the windows opened from the terminal take the keys typed right after them, whatever the
// pointer rests on, and give them back to the terminal when they close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/keyboard_window_test.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Held long enough for the server to repeat the key several times (it repeats after 150 ms).
constexpr auto HELD = 500ms;

class HeldKeys : public KeyboardWindowTest {
 protected:
  HeldKeys() : KeyboardWindowTest(QUICK_REPEAT) {}
  bool hold(const std::string& key) { return xdotool_hold(d(), win, key, HELD); }
};

TEST_F(HeldKeys, EscapeAndEnterHeldAcrossAWindowsCloseEndWithIt) {
  TempDir project;
  project.write("0-here/keep.txt", "");
  const fs::path notes = project.write("notes.txt", "one\ntwo\n");
  start(project.path(), "untitled \u2014 Tarn");

  // Escape held in quick open closes it; quick open opened again takes every key typed.
  ASSERT_TRUE(key("ctrl+p"));
  ASSERT_TRUE(type("no", AT_ONCE));
  ASSERT_TRUE(field_holds("##quick_open_query", "no"));
  ASSERT_TRUE(hold("Escape"));
  ASSERT_TRUE(key("ctrl+p"));
  ASSERT_TRUE(type("notes", AT_ONCE));
  ASSERT_TRUE(field_holds("##quick_open_query", "notes"));

  // Enter held to pick the row opens the file and adds nothing to it.
  ASSERT_TRUE(hold("Return"));
  ASSERT_TRUE(title_is("notes.txt \u2014 Tarn"));
  ASSERT_TRUE(wait_until_idle(d(), win));
  EXPECT_TRUE(title_is("notes.txt \u2014 Tarn"));  // no "●": not modified
  EXPECT_EQ(read_file(notes), "one\ntwo\n");

  // The same in the file dialog: Enter held to create the file.
  ASSERT_TRUE(xdotool_click(d(), win, 60, 71, 3));  // the folder's row
  ASSERT_TRUE(wait_until_idle(d(), win));
  ASSERT_TRUE(click(110, 71 + 15));                  // "New File…"
  ASSERT_TRUE(type("held enter.txt", AT_ONCE));
  ASSERT_TRUE(field_holds("##file_dialog_name", "held enter.txt"));
  ASSERT_TRUE(hold("Return"));
  ASSERT_TRUE(title_is("held enter.txt \u2014 Tarn"));
  ASSERT_TRUE(wait_until_idle(d(), win));
  EXPECT_TRUE(title_is("held enter.txt \u2014 Tarn"));
  EXPECT_EQ(read_file(project / "0-here" / "held enter.txt"), "");

  // Escape held in the palette, then go to line: its field gets what is typed, not a repeat.
  ASSERT_TRUE(key("ctrl+shift+p"));
  ASSERT_TRUE(type("wrap", AT_ONCE));
  ASSERT_TRUE(field_holds("##palette_query", "wrap"));
  ASSERT_TRUE(hold("Escape"));
  ASSERT_TRUE(key("ctrl+g"));
  ASSERT_TRUE(type("1:1", AT_ONCE));
  ASSERT_TRUE(field_holds("##goto_line_input", "1:1"));
  ASSERT_TRUE(key("Escape"));

  // Escape held in the palette with the find bar shown: the palette closes, and the repeats
  // do not go on to hide the find bar (the window looks as it did before the palette opened,
  // but for a caret's blink).
  ASSERT_TRUE(key("ctrl+f"));
  ASSERT_TRUE(type("two", AT_ONCE));
  ASSERT_TRUE(field_holds("##find_query", "two"));
  ASSERT_TRUE(wait_until_idle(d(), win));
  const std::optional<RgbaImage> with_bar = idle_picture(d(), win);
  ASSERT_TRUE(with_bar);
  ASSERT_TRUE(key("ctrl+shift+p"));
  ASSERT_TRUE(field_holds("##palette_query", ""));
  ASSERT_TRUE(hold("Escape"));
  ASSERT_TRUE(wait_until_idle(d(), win));
  const std::optional<RgbaImage> after = idle_picture(d(), win);
  ASSERT_TRUE(after);
  EXPECT_LT(pixels_differing(*with_bar, *after), 1000u) << "the find bar went with the palette";
  close_tarn();
}

class FromTheTerminal : public KeyboardWindowTest {};

TEST_F(FromTheTerminal, WindowsOpenedFromItTakeItsKeysAndGiveThemBack) {
  TempDir project;
  init_git_repo(project.path());
  const fs::path notes = project.write("notes.txt", "some text to rest the pointer on\n");
  run_ok({"git", "add", "-A"}, project.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, project.path());
  start(notes, "notes.txt \u2014 Tarn");

  ASSERT_TRUE(key("ctrl+grave"));
  ASSERT_TRUE(wait_until([&] { return !read_file(screen_file).empty(); })) << tarn->stderr_text();
  ASSERT_TRUE(type("echo ready", AT_ONCE));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(wait_until([&] { return has_line(read_file(screen_file), "ready"); })) << read_file(screen_file);

  struct Opener {
    const char* chord;
    const char* id;
  };
  const Opener openers[] = {{"ctrl+shift+p", "##palette_query"},
                            {"ctrl+shift+f", "##project_search_query"},
                            {"ctrl+shift+b", "##branch_filter"}};
  struct Pointer {
    const char* on;
    int x, y;
  };
  const Pointer pointers[] = {{"the document's text", 700, 80}, {"a tree row", 60, 71}};
  const std::vector<std::string> names{"Crémé brülée, ñandú (v2) & Co.", "plain ascii query with spaces 42"};
  int round = 0;
  for (const Pointer& p : pointers) {
    for (const Opener& o : openers) {
      const std::string& name = names[size_t(round) % names.size()];
      SCOPED_TRACE(std::string(o.chord) + " with the pointer on " + p.on);
      ASSERT_TRUE(point_at(p.x, p.y));
      ASSERT_TRUE(key(o.chord));
      ASSERT_TRUE(type(name, pace_of(size_t(round))));
      EXPECT_TRUE(field_holds(o.id, name));
      ASSERT_TRUE(key("Escape"));
      // Back to the shell, which got none of the name.
      const std::string back = "back-" + std::to_string(round++);
      ASSERT_TRUE(type("echo " + back, AT_ONCE));
      ASSERT_TRUE(key("Return"));
      EXPECT_TRUE(wait_until([&] { return has_line(read_file(screen_file), back); })) << read_file(screen_file);
      EXPECT_EQ(read_file(screen_file).find(name), std::string::npos) << read_file(screen_file);
    }
  }
  close_tarn();
}

class InTheEditor : public KeyboardWindowTest {};

// The editor gets every key left to it after a window, a bar or a tree row had the pointer or
// the keyboard: the Enter that found a match stays in the find field, a click on a folder row
// leaves the keys with the editor, and the characters typed between auto-closed quotes stay.
TEST_F(InTheEditor, KeysAfterTheFindBarATreeClickAndBetweenQuotes) {
  TempDir project;
  project.write("0-here/keep.txt", "");
  const fs::path words = project.write("1-words.txt", "one two three two\n");
  const fs::path pairs = project.write("2-pairs.txt", "");
  start(words, "1-words.txt \u2014 Tarn");

  // Enter finds and selects the match; Escape closes the bar; X replaces the match.
  ASSERT_TRUE(key("ctrl+f"));
  ASSERT_TRUE(type("three", BY_HAND));
  ASSERT_TRUE(field_holds("##find_query", "three"));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(type("X", BY_HAND));
  ASSERT_TRUE(key("ctrl+s"));
  EXPECT_TRUE(wait_until([&] { return read_file(words) == "one two X two\n"; })) << read_file(words);

  // Quotes close themselves and are never typed over: each pair keeps the letter typed in it.
  ASSERT_TRUE(key("ctrl+p"));
  ASSERT_TRUE(type("pairs", AT_ONCE));
  ASSERT_TRUE(field_holds("##quick_open_query", "pairs"));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(title_is("2-pairs.txt \u2014 Tarn"));
  const std::string quoted = "\"q\"\"q\"\"q\"";
  const std::string typed = "\"q\"\"q\"\"q\"\"\"\"\"\"\"";
  ASSERT_TRUE(type(quoted, AT_ONCE));
  ASSERT_TRUE(key("End"));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(type(quoted, BY_HAND));
  ASSERT_TRUE(key("End"));

  // A click on a folder row takes no keys: the text and the Enter typed next reach the editor.
  ASSERT_TRUE(click(60, 71));
  ASSERT_TRUE(wait_until_idle(d(), win));
  ASSERT_TRUE(type("abc", BY_HAND));
  ASSERT_TRUE(key("Return"));
  ASSERT_TRUE(type("de", AT_ONCE));
  ASSERT_TRUE(key("ctrl+s"));
  const std::string want = typed + "\n" + typed + "abc\nde";
  EXPECT_TRUE(wait_until([&] { return read_file(pairs) == want; })) << "[" << read_file(pairs) << "]";
  close_tarn();
}

}  // namespace
}  // namespace tarn::test
