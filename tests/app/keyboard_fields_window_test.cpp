// Every field of the real window gets exactly what is typed into it, typed at once and as a
// hand types (60 ms between keys), right after the window or field was opened: names of 20-40
// characters with accented letters, punctuation and spaces. Each field is checked twice: the
// text it holds (the field hook) and what it did with it, on disk, in the window title, in
// `git branch` or in the document. One Tarn per group of fields; every wait is for something
// seen, with a generous deadline.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/keyboard_window_test.h"

namespace tarn::test {
namespace {

namespace fs = std::filesystem;

// One field: how the test gives it the keyboard, the names typed into it (each after opening it
// again), its id in the field hook, and what the test checks once a name is in.
struct FieldCase {
  const char* field;
  std::function<void()> open;
  const char* id;
  std::vector<std::string> names;
  std::function<void(const std::string&)> finish;
};

class KeyboardFields : public KeyboardWindowTest {
 protected:
  void walk(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
      for (size_t i = 0; i < c.names.size(); ++i) {
        const std::string& name = c.names[i];
        SCOPED_TRACE(std::string(c.field) + ": [" + name + "]" + (i % 2 ? " by hand" : " at once"));
        c.open();
        ASSERT_TRUE(type(name, pace_of(i)));
        ASSERT_TRUE(field_holds(c.id, name));
        c.finish(name);
        if (HasFatalFailure()) return;
      }
    }
  }

  std::string git(const std::vector<std::string>& args) { return git_output(project.path(), args); }

  TempDir project;
};

// Rows of the file tree: the first (a folder that stays collapsed, so what is created in it
// moves no row) and the second (the next file to rename: renamed names sort after it).
constexpr int TREE_X = 60;
constexpr int FIRST_ROW_Y = 71;
constexpr int SECOND_ROW_Y = 95;
// The tree's context menu opens at the pointer; its items lie this far below it.
constexpr int NEW_FILE_DY = 15;
constexpr int NEW_FOLDER_DY = 33;
constexpr int RENAME_DY = 55;
constexpr int MENU_X = TREE_X + 50;

TEST_F(KeyboardFields, FileDialogQuickOpenAndGoToLine) {
  project.write("0-here/keep.txt", "");
  for (char c : std::string("abcd")) project.write(std::string("1-rename-") + c + ".txt", "x\n");
  const std::vector<std::string> quick_open{"Notes for Café élan, v2 (draft).txt", "ÄÖÜ über Straße & ñandú; 2024!.md",
                                            "plain ascii name_with-dashes 42.txt"};
  for (const std::string& name : quick_open) project.write(name, name + "\n");
  std::string lines;
  for (int i = 0; i < 10; ++i) lines += "abcdefghij\n";
  const fs::path lines_file = project.write("2-lines.txt", lines);
  start(lines_file, "2-lines.txt \u2014 Tarn");

  auto context_menu = [&](int row_y, int item_dy) {
    ASSERT_TRUE(xdotool_click(d(), win, TREE_X, row_y, 3));
    ASSERT_TRUE(wait_until_idle(d(), win));
    ASSERT_TRUE(click(MENU_X, row_y + item_dy));
  };
  // Line and column of each go-to-line input below (1-based).
  const std::vector<std::pair<int, int>> spots{{2, 3}, {4, 5}, {7, 1}};
  size_t jump = 0;
  const std::vector<FieldCase> cases{
      {"go to line", [&] { ASSERT_TRUE(key("ctrl+g")); }, "##goto_line_input",
       {"   +0002   :   0003   ", "0004 : 5                 ", "        7        :      1"},
       [&](const std::string&) {
         // The jump selects the character there; "#" typed over it is saved.
         ASSERT_TRUE(key("Return"));
         ASSERT_TRUE(type("#", AT_ONCE));
         ASSERT_TRUE(key("ctrl+s"));
         const auto [line, column] = spots[jump++];
         EXPECT_TRUE(wait_until([&] {
           std::istringstream in(read_file(lines_file));
           std::string l;
           for (int i = 0; i < line; ++i) std::getline(in, l);
           return l.size() >= size_t(column) && l[size_t(column - 1)] == '#';
         })) << read_file(lines_file);
       }},
      {"rename", [&] { context_menu(SECOND_ROW_Y, RENAME_DY); }, "##file_dialog_name",
       {"Renamed to Ünïcode? No: Ægir.txt", "renamed ascii with  two  spaces.txt",
        "Résumé - copy (2) {old} @home.txt"},
       [&](const std::string& name) {
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(wait_until([&] { return fs::exists(project / name); })) << name;
       }},
      {"new file", [&] { context_menu(FIRST_ROW_Y, NEW_FILE_DY); }, "##file_dialog_name",
       {"New file: Crémé brülée (v1).txt", "new-file with spaces_and=signs.txt", "Ñoño & Ñandú; mañana!.txt"},
       [&](const std::string& name) {
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(wait_until([&] { return fs::is_regular_file(project / "0-here" / name); })) << name;
         EXPECT_TRUE(title_is(name + " \u2014 Tarn"));
       }},
      {"new folder", [&] { context_menu(FIRST_ROW_Y, NEW_FOLDER_DY); }, "##file_dialog_name",
       {"Folder für Übersetzungen 2024", "folder, with commas; and more", "Déjá vu? Ça va! (bis)"},
       [&](const std::string& name) {
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(wait_until([&] { return fs::is_directory(project / "0-here" / name); })) << name;
       }},
      {"quick open", [&] { ASSERT_TRUE(key("ctrl+p")); }, "##quick_open_query", quick_open,
       [&](const std::string& name) {
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(title_is(name + " \u2014 Tarn"));
       }},
  };
  walk(cases);
  if (HasFatalFailure()) return;

  // Pasted names arrive whole too: copied from the palette's field, pasted into the dialog's.
  for (const std::string& name : {std::string("Pasted: Ñandú & Ærø (copy 2).txt"), std::string("pasted plain name 1234567.md")}) {
    SCOPED_TRACE("paste: [" + name + "]");
    ASSERT_TRUE(key("ctrl+shift+p"));
    ASSERT_TRUE(type(name, AT_ONCE));
    ASSERT_TRUE(field_holds("##palette_query", name));
    ASSERT_TRUE(key("ctrl+a"));
    ASSERT_TRUE(key("ctrl+c"));
    ASSERT_TRUE(key("Escape"));
    context_menu(FIRST_ROW_Y, NEW_FILE_DY);
    ASSERT_TRUE(key("ctrl+v"));
    ASSERT_TRUE(field_holds("##file_dialog_name", name));
    ASSERT_TRUE(key("Return"));
    EXPECT_TRUE(wait_until([&] { return fs::is_regular_file(project / "0-here" / name); })) << name;
  }
  close_tarn();
}

// The find bar's row, right of the sidebar and above the status bar: its replace field, then its
// "Replace" and "Replace All" buttons (either replaces the one match there is).
constexpr int FIND_BAR_Y = 678;
const std::vector<std::pair<int, int>> REPLACE_FIELD{{700, FIND_BAR_Y}, {660, FIND_BAR_Y}, {740, FIND_BAR_Y}};
const std::vector<int> REPLACE_BUTTON_X{815, 800, 830, 870, 890};

TEST_F(KeyboardFields, PaletteProjectSearchFindAndReplace) {
  const std::vector<std::string> finds{"alpha: Crémé brülée, v2 (draft)", "ÄÖÜ über Straße & ñandú; 2024!",
                                       "plain ascii words_with-dashes 42"};
  const std::vector<std::string> replacements{"omega - Ñoño & Ñandú; mañana!", "replaced with  two  spaces ok",
                                              "Ångström [test] #42 ~ok here"};
  std::string text;
  for (const std::string& f : finds) text += "before " + f + " after\n";
  const fs::path notes = project.write("notes.txt", text);
  start(notes, "notes.txt \u2014 Tarn");

  size_t pair = 0;
  const std::vector<FieldCase> cases{
      {"palette", [&] { ASSERT_TRUE(key("ctrl+shift+p")); }, "##palette_query",
       {"Palette: Ünïcode? No - Ægir.", "theme, wrap & split: all (3)", "Déjá vu? Ça va! {bis} #7"},
       [&](const std::string&) { ASSERT_TRUE(key("Escape")); }},
      {"project search", [&] { ASSERT_TRUE(key("ctrl+shift+f")); }, "##project_search_query", finds,
       [&](const std::string&) {
         ASSERT_TRUE(key("Return"));
         ASSERT_TRUE(key("Escape"));
       }},
      {"find", [&] { ASSERT_TRUE(key("ctrl+f")); }, "##find_query", finds,
       [&](const std::string& find) {
         // Then the replace field: its text replaces the match in the document, which is saved.
         ASSERT_TRUE(click_until_field("##replace_text", REPLACE_FIELD));
         ASSERT_TRUE(key("ctrl+a"));
         const std::string& replacement = replacements[pair++];
         ASSERT_TRUE(type(replacement, pace_of(pair)));
         ASSERT_TRUE(field_holds("##replace_text", replacement));
         for (int bx : REPLACE_BUTTON_X) {
           ASSERT_TRUE(click(bx, FIND_BAR_Y));
           ASSERT_TRUE(wait_until_idle(d(), win));
           if (window_title(d(), win).value_or("").starts_with("\u25CF")) break;
         }
         ASSERT_TRUE(key("ctrl+s"));
         EXPECT_TRUE(wait_until([&] {
           const std::string saved = read_file(notes);
           return saved.find("before " + replacement + " after") != std::string::npos &&
                  saved.find(find) == std::string::npos;
         })) << read_file(notes);
       }},
  };
  walk(cases);
  close_tarn();
}

// The branch switcher's "+ New" button, right of its filter field (the window is 480 wide,
// centred, 75 from the top of the 1100-wide window).
const std::vector<std::pair<int, int>> NEW_BRANCH_BUTTON{{745, 113}, {735, 113}, {755, 113}, {745, 108}};
// The commit box under the branch row of the sidebar's Git mode.
const std::vector<std::pair<int, int>> COMMIT_BOX{{110, 138}, {110, 133}, {110, 143}, {110, 128}};

TEST_F(KeyboardFields, BranchSwitcherAndCommitBox) {
  init_git_repo(project.path());
  project.write("notes.txt", "one\n");
  git({"add", "-A"});
  git({"commit", "-q", "-m", "init"});
  const std::vector<std::string> existing{"feature/Crémé-brülée_v2(draft)", "ÄÖÜ-über-Straße,ñandú!2024",
                                          "plain-ascii_branch.with-dashes42"};
  for (const std::string& b : existing) git({"branch", b});
  start(project.path(), "untitled \u2014 Tarn");

  size_t commit = 0;
  const std::vector<FieldCase> cases{
      {"branch filter", [&] { ASSERT_TRUE(key("ctrl+shift+b")); }, "##branch_filter", existing,
       [&](const std::string& name) {
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(wait_until([&] { return git({"rev-parse", "--abbrev-ref", "HEAD"}) == name; })) << name;
       }},
      {"new branch",
       [&] {
         ASSERT_TRUE(key("ctrl+shift+b"));
         ASSERT_TRUE(click_until_field("##new_branch_name", NEW_BRANCH_BUTTON));
       },
       "##new_branch_name",
       {"new/Ñoño-Ñandú;mañana!", "new_branch-with=signs,and+more", "Ångström-test#42@ok"},
       [&](const std::string& name) {
         ASSERT_TRUE(key("Return"));
         EXPECT_TRUE(wait_until([&] { return git({"rev-parse", "--abbrev-ref", "HEAD"}) == name; })) << name;
       }},
      {"commit box",
       [&] {
         // Something staged for it, and the panel told so.
         project.write("change" + std::to_string(commit) + ".txt", "x\n");
         git({"add", "-A"});
         ASSERT_TRUE(key("ctrl+shift+g"));
         ASSERT_TRUE(click_until_field("##commit_message", COMMIT_BOX));
       },
       "##commit_message",
       {"Fix: café crash (#12), ñ & ü!", "Commit typed by hand, 60 ms apart", "Ærø: [Straße] = {Ø} ~ þorn?"},
       [&](const std::string& message) {
         ++commit;
         // ⌘Return commits once the panel has seen the staged file; pressed again until it has.
         EXPECT_TRUE(wait_until([&] {
           if (git({"log", "-1", "--format=%s"}) == message) return true;
           key("ctrl+Return");
           return git({"log", "-1", "--format=%s"}) == message;
         })) << git({"log", "-3", "--format=%s"});
       }},
  };
  walk(cases);
  close_tarn();
}

}  // namespace
}  // namespace tarn::test
