// One taker per key in the real window under Xvfb, driven by the X test extension as a
// keyboard is: the Enter that picks a palette row is the palette's and the window the row opens
// waits for the user; a click on the find bar's own buttons leaves the keyboard with its field;
// the Ctrl chords Tarn leaves to the focused shell reach the shell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/keyboard_window_test.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

class KeyTakers : public KeyboardWindowTest {
 protected:
  std::string git(const std::vector<std::string>& args) { return git_output(project.path(), args); }
  // Waits until a file holds `want`; the wait fails with what it held.
  ::testing::AssertionResult file_holds(const fs::path& file, const std::string& want) {
    if (wait_until([&] { return read_file(file) == want; })) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "[" << read_file(file) << "], wanted [" << want << "]";
  }
  std::optional<RgbaImage> picture() { return idle_picture(d(), win); }

  TempDir project;
};

// A zenity first on PATH that notes each call and then waits, as a dialog waits for its user,
// until the test lets it go (it then answers Cancel).
class WaitingDialog {
 public:
  WaitingDialog() : path_("PATH", bin_.path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "")) {
    const fs::path script = bin_.write("zenity",
                                       "#!/bin/sh\n"
                                       "d=$(dirname \"$0\")\n"
                                       "echo called >> \"$d/calls\"\n"
                                       "while [ ! -f \"$d/release\" ]; do sleep 0.05; done\n"
                                       "exit 1\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  std::string calls() const { return read_file(bin_ / "calls"); }
  void release() { bin_.write("release", ""); }

 private:
  TempDir bin_;
  ScopedEnv path_;
};

// Every palette row that opens a window, picked with Enter right after its name is typed. The
// window must not take that Enter: go to line does not jump (the line typed next is its own),
// find in project does not search with its old query, the branch switcher checks nothing out,
// quick open opens no file, the file dialog is shown once and waits, Settings and About stay.
TEST_F(KeyTakers, APaletteRowsEnterStaysWithThePalette) {
  init_git_repo(project.path());
  const fs::path notes = project.write("notes.txt", "needle one\nneedle two\nthree\n");
  run_ok({"git", "add", "-A"}, project.path());
  run_ok({"git", "commit", "-q", "-m", "init"}, project.path());
  run_ok({"git", "branch", "-M", "main"}, project.path());
  run_ok({"git", "branch", "feature"}, project.path());
  WaitingDialog dialog;
  start(notes, "notes.txt \u2014 Tarn");
  const std::string title = "notes.txt \u2014 Tarn";

  // The switcher lists the branches once it has been open ("feature" first).
  ASSERT_TRUE(key("ctrl+shift+b"));
  ASSERT_TRUE(field_holds("##branch_filter", ""));
  ASSERT_TRUE(key("Escape"));
  // Find in project gets an old query, with no search run (Escape closes it); opened again by
  // its shortcut it shows the query selected and no hits.
  ASSERT_TRUE(key("ctrl+shift+f"));
  ASSERT_TRUE(type("needle", AT_ONCE));
  ASSERT_TRUE(field_holds("##project_search_query", "needle"));
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(wait_until_idle(d(), win));
  ASSERT_TRUE(key("ctrl+shift+f"));
  ASSERT_TRUE(field_holds("##project_search_query", "needle"));
  const std::optional<RgbaImage> unsearched = picture();
  ASSERT_TRUE(unsearched);
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(wait_until_idle(d(), win));
  const std::optional<RgbaImage> plain = picture();
  ASSERT_TRUE(plain);

  // The window as it was before the palette opened: what Settings, About and the file dialog's
  // layer leave once closed.
  auto back_to_plain = [&] {
    return wait_until([&] {
      const std::optional<RgbaImage> now = picture();
      return now && pixels_differing(*plain, *now) < 400;
    });
  };
  struct Row {
    const char* query;
    std::function<void()> waits;  // checks the window waits, then closes it
  };
  const Row rows[] = {
      {"open settings",
       [&] {
         const std::optional<RgbaImage> shown = picture();
         ASSERT_TRUE(shown);
         EXPECT_GT(pixels_differing(*plain, *shown), 5000u) << "no Settings window";
         ASSERT_TRUE(key("Escape"));
         EXPECT_TRUE(back_to_plain()) << "Settings did not close";
       }},
      {"about",
       [&] {
         const std::optional<RgbaImage> shown = picture();
         ASSERT_TRUE(shown);
         EXPECT_GT(pixels_differing(*plain, *shown), 5000u) << "no About window";
         ASSERT_TRUE(key("Escape"));
         EXPECT_TRUE(back_to_plain()) << "About did not close";
       }},
      {"open file",
       [&] {
         ASSERT_TRUE(wait_until([&] { return !dialog.calls().empty(); }));
         ASSERT_TRUE(wait_until_idle(d(), win));
         EXPECT_EQ(dialog.calls(), "called\n");
         EXPECT_TRUE(title_is(title));
         dialog.release();
         EXPECT_TRUE(back_to_plain()) << "the dialog's layer stayed";
       }},
      {"switch branch",
       [&] {
         EXPECT_TRUE(field_holds("##branch_filter", ""));
         ASSERT_TRUE(wait_until_idle(d(), win));
         EXPECT_EQ(git({"rev-parse", "--abbrev-ref", "HEAD"}), "main");
         ASSERT_TRUE(key("Escape"));
       }},
      {"quick open",
       [&] {
         ASSERT_TRUE(field_holds("##quick_open_query", ""));
         ASSERT_TRUE(wait_until_idle(d(), win));
         EXPECT_TRUE(title_is(title));
         ASSERT_TRUE(key("Escape"));
       }},
      {"search in project",
       [&] {
         EXPECT_TRUE(field_holds("##project_search_query", "needle"));
         const std::optional<RgbaImage> opened = picture();
         ASSERT_TRUE(opened);
         // As when it was opened with its shortcut: no hits listed (a caret may blink).
         EXPECT_LT(pixels_differing(*unsearched, *opened), 400u) << "a search ran";
         // Enter now searches, and the hits show: the pictures can tell.
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(wait_for_picture(d(), win, [&](const RgbaImage& img) {
           return pixels_differing(*opened, img) > 1500;
         }));
         ASSERT_TRUE(key("Escape"));
       }},
      {"go to line",
       [&] {
         EXPECT_TRUE(field_holds("##goto_line_input", ""));
         ASSERT_TRUE(type("2", AT_ONCE));
         EXPECT_TRUE(field_holds("##goto_line_input", "2"));
         ASSERT_TRUE(key("Return"));
         ASSERT_TRUE(wait_until_idle(d(), win));
         EXPECT_TRUE(title_is(title));  // no "●": nothing typed into the document
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.query);
    ASSERT_TRUE(key("ctrl+shift+p"));
    ASSERT_TRUE(type(row.query, AT_ONCE));
    ASSERT_TRUE(field_holds("##palette_query", row.query));
    ASSERT_TRUE(key("Return"));
    row.waits();  // each row is checked whatever the rows before it found
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(git({"rev-parse", "--abbrev-ref", "HEAD"}), "main");
  EXPECT_EQ(read_file(notes), "needle one\nneedle two\nthree\n");
  close_tarn();
}

// The find bar's row in the window (1100 × 720): its buttons and toggles, left to right.
constexpr int BAR_Y = 678;
constexpr int NEXT_X = 481;
constexpr int PREV_X = 524;
constexpr int REPLACE_X = 816;
constexpr int REPLACE_ALL_X = 888;
constexpr int CASE_X = 952;
constexpr int REGEX_X = 972;

// A click on each of the find bar's own buttons between typed characters: the keyboard stays
// with the find field, so the character after the click goes into the query, never into the
// document (where it would replace the selected match). ⌘F with the field already holding the
// keyboard selects the query, so what is typed next replaces it.
TEST_F(KeyTakers, AClickOnAFindBarButtonLeavesTheKeyboardWithItsField) {
  const fs::path file = project.write("words.txt", "foo bar foo\n");
  start(file, "words.txt \u2014 Tarn");
  struct Step {
    const char* what;
    bool reopen;         // ⌘F first (the query is then selected)
    const char* typed;   // before the click
    int button_x;
    const char* after;   // typed after the click
    const char* field;   // the query then
    const char* saved;   // the document then, saved
  };
  const Step steps[] = {
      {"Next", true, "bar", NEXT_X, "z", "barz", "foo bar foo\n"},
      {"Aa", true, "fo", CASE_X, "o", "foo", "foo bar foo\n"},
      {"Prev", false, "", PREV_X, "o", "fooo", "foo bar foo\n"},
      {".*", false, "", REGEX_X, "!", "fooo!", "foo bar foo\n"},
      {"Replace", true, "bar", REPLACE_X, "s", "bars", "foo  foo\n"},
      {"Replace All", true, "foo", REPLACE_ALL_X, "d", "food", "  \n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.reopen) {
      ASSERT_TRUE(key("ctrl+f"));
    }
    ASSERT_TRUE(type(step.typed, BY_HAND));
    const std::string before = field().substr(field().find('\n') + 1);
    ASSERT_TRUE(field_holds("##find_query", step.reopen ? step.typed : before));
    ASSERT_TRUE(click(step.button_x, BAR_Y));
    ASSERT_TRUE(type(step.after, BY_HAND));
    EXPECT_TRUE(field_holds("##find_query", step.field));
    ASSERT_TRUE(key("ctrl+s"));
    EXPECT_TRUE(file_holds(file, step.saved));
    if (HasFailure()) return;
  }
  close_tarn();
}

// The replace field, between the find bar's "Prev" and "Replace".
constexpr int REPLACE_FIELD_X = 700;

// The same clicks with the replace field holding the keyboard: each leaves it there, so the
// character typed after the click goes into the replacement, never into the document. Next and
// Prev select "foo" at 8, then at 0; Replace puts the replacement typed so far over the one at
// 0, and Replace All the whole replacement over the one left.
TEST_F(KeyTakers, AClickOnAFindBarButtonLeavesTheKeyboardWithTheReplaceField) {
  const fs::path file = project.write("words.txt", "foo bar foo\n");
  start(file, "words.txt \u2014 Tarn");
  ASSERT_TRUE(key("ctrl+f"));
  ASSERT_TRUE(type("foo", BY_HAND));
  ASSERT_TRUE(field_holds("##find_query", "foo"));
  ASSERT_TRUE(click(REPLACE_FIELD_X, BAR_Y));
  ASSERT_TRUE(type("X", BY_HAND));
  ASSERT_TRUE(field_holds("##replace_text", "X"));
  struct Step {
    const char* what;
    int button_x;
    const char* after;  // typed after the click
    const char* field;  // the replacement then
    const char* saved;  // the document then, saved
  };
  const Step steps[] = {
      {"Next", NEXT_X, "Y", "XY", "foo bar foo\n"},
      {"Prev", PREV_X, "Z", "XYZ", "foo bar foo\n"},
      {"Aa", CASE_X, "1", "XYZ1", "foo bar foo\n"},
      {".*", REGEX_X, "2", "XYZ12", "foo bar foo\n"},
      {"Replace", REPLACE_X, "3", "XYZ123", "XYZ12 bar foo\n"},
      {"Replace All", REPLACE_ALL_X, "4", "XYZ1234", "XYZ12 bar XYZ123\n"},
  };
  const std::string title = "words.txt \u2014 Tarn";
  std::string saved = "foo bar foo\n";
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(click(step.button_x, BAR_Y));
    ASSERT_TRUE(type(step.after, BY_HAND));
    EXPECT_TRUE(field_holds("##replace_text", step.field));
    // Only the buttons that replace change the document ("●" in the title until it is saved).
    ASSERT_TRUE(wait_until_idle(d(), win));
    EXPECT_TRUE(title_is(saved == step.saved ? title : "\u25CF " + title));
    ASSERT_TRUE(key("ctrl+s"));
    EXPECT_TRUE(title_is(title));
    EXPECT_TRUE(file_holds(file, step.saved));
    saved = step.saved;
    if (HasFailure()) return;
  }
  close_tarn();
}

// Where a right click opens the file tree's menu (its first row) and the first tab's menu.
constexpr int TREE_ROW_X = 60;
constexpr int TREE_ROW_Y = 71;
constexpr int TAB_X = 270;
constexpr int TAB_Y = 49;

// Escape closes the tree's menu and a tab's menu, as it does in every desktop program. The menu
// is the one taker of that Escape: a find bar shown stays shown until the next Escape.
TEST_F(KeyTakers, EscapeClosesTheTreesMenuAndATabsMenu) {
  project.write("notes.txt", "one\n");
  start(project.path(), "untitled \u2014 Tarn");
  struct Menu {
    const char* what;
    int x, y;
    bool find_bar;
  };
  const Menu menus[] = {
      {"the tree's menu over the find bar", TREE_ROW_X, TREE_ROW_Y, true},
      {"a tab's menu over the find bar", TAB_X, TAB_Y, true},
      {"the tree's menu", TREE_ROW_X, TREE_ROW_Y, false},
      {"a tab's menu", TAB_X, TAB_Y, false},
  };
  // Pictures this close differ only by a caret's blink.
  auto like = [](const RgbaImage& a, const RgbaImage& b) { return pixels_differing(a, b) < 400; };
  for (const Menu& menu : menus) {
    SCOPED_TRACE(menu.what);
    ASSERT_TRUE(key(menu.find_bar ? "ctrl+f" : "Escape"));
    ASSERT_TRUE(point_at(menu.x, menu.y));
    ASSERT_TRUE(wait_until_idle(d(), win));
    const std::optional<RgbaImage> plain = picture();
    ASSERT_TRUE(plain);
    ASSERT_TRUE(xdotool_click(d(), win, menu.x, menu.y, 3));
    ASSERT_TRUE(wait_for_picture(d(), win, [&](const RgbaImage& img) { return pixels_differing(*plain, img) > 2000; }))
        << "no menu";
    ASSERT_TRUE(key("Escape"));
    EXPECT_TRUE(wait_for_picture(d(), win, [&](const RgbaImage& img) { return like(*plain, img); }))
        << "the menu stayed, or the find bar went with it";
    if (menu.find_bar) {
      // The next Escape is the find bar's.
      ASSERT_TRUE(key("Escape"));
      EXPECT_TRUE(wait_for_picture(d(), win, [&](const RgbaImage& img) { return pixels_differing(*plain, img) > 2000; }))
          << "the find bar stayed";
    }
    if (HasFailure()) return;
  }
  close_tarn();
}

// With the terminal focused, the Ctrl chords that are also Tarn's shortcuts (⌘P quick open, ⌘N
// new file, ⌘Q quit, ⌘W close tab) are the shell's: bash recalls its history with ^P and ^N,
// deletes a word with ^W, and quotes the next key with ^Q.
TEST_F(KeyTakers, CtrlChordsTarnLeavesToTheFocusedShellReachIt) {
  const fs::path file = project.write("notes.txt", "text\n");
  const fs::path log = project / "log.txt";
  shell_program = "/bin/bash";
  start(file, "notes.txt \u2014 Tarn");
  ASSERT_TRUE(key("ctrl+grave"));
  ASSERT_TRUE(wait_until([&] { return !read_file(screen_file).empty(); })) << tarn->stderr_text();
  // ^Q is the terminal's own flow control until the line says otherwise.
  auto line = [&](const std::string& text) { return type(text, AT_ONCE) && key("Return"); };
  ASSERT_TRUE(line("stty -ixon; echo a >> log.txt"));
  ASSERT_TRUE(file_holds(log, "a\n"));
  ASSERT_TRUE(line("echo b >> log.txt"));
  ASSERT_TRUE(file_holds(log, "a\nb\n"));

  // Back two, forward one: the second command again.
  ASSERT_TRUE(key("ctrl+p"));
  ASSERT_TRUE(key("ctrl+p"));
  ASSERT_TRUE(key("ctrl+n"));
  ASSERT_TRUE(key("Return"));
  EXPECT_TRUE(file_holds(log, "a\nb\nb\n"));
  // ^W takes the word before the caret.
  ASSERT_TRUE(type("echo c wrong", AT_ONCE));
  ASSERT_TRUE(key("ctrl+w"));
  ASSERT_TRUE(line(">> log.txt"));
  EXPECT_TRUE(file_holds(log, "a\nb\nb\nc\n"));
  // ^Q makes the ^U after it a character of the line instead of erasing the line.
  ASSERT_TRUE(type("echo q", AT_ONCE));
  ASSERT_TRUE(key("ctrl+q"));
  ASSERT_TRUE(key("ctrl+u"));
  ASSERT_TRUE(line(" >> log.txt"));
  EXPECT_TRUE(file_holds(log, "a\nb\nb\nc\nq\x15\n"));
  // Tarn did none of it: still one document, not modified, still running.
  EXPECT_TRUE(title_is("notes.txt \u2014 Tarn"));
  EXPECT_TRUE(tarn->running());
  close_tarn();
}

}  // namespace
}  // namespace tarn::test
