// Every command id runs on a small real fixture (a file, a git repository, the session file)
// and does what its row says.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <set>

#include "support/command_fixture.h"
#include "window/command_registry.h"
#include "window/run_command.h"
#include "document/save_close.h"
#include "folding/fold_regions.h"
#include "folding/folding.h"
#include "window/fold_commands.h"
#include "support/temp_dir.h"

namespace tarn::test {
namespace {

// Each test calls fresh() first, then shapes `app` with the helpers below, runs a command and
// looks at the app, the disk or git. fresh() replaces the app and removes the session file, but
// `work` lives as long as the test, so files written by one table row are still there in the next.
class RunCommandTest : public CommandFixture {
 protected:
  TempDir work;
  // Raised before use, so the folders are repo1, repo2 and so on. The big table makes several
  // repositories inside one `work`; with a shared folder the second "init" commit would find
  // nothing to commit.
  int repos_ = 0;
  ScopedEnv shell{"SHELL", "/bin/sh"};  // a drawer opened by a command starts a plain shell
  // An update check a command starts ends at once, without leaving the machine.
  ScopedEnv update_address{"TARN_UPDATE_MANIFEST_URL", "https://127.0.0.1:1/version.json"};

  // A fresh app and no session file, as if the program had just started.
  void fresh() {
    // A session file left by an earlier row would make session_written() true and let
    // saved_session() return that row's settings, so it goes before the new app is made.
    if (auto f = session_file_path()) std::filesystem::remove(*f);
    app = make_test_app();
    // Rows such as file.open_folder expect no project folder, and the git rows have only the one
    // repo() sets.
    app.root.reset();
  }

  // Makes the active document a saved file with this content.
  void open_file(const std::string& name, const std::string& content, const std::string& language = "Plain Text") {
    // Disk and document get the same content without going through the real opening path, so the
    // document starts out unmodified. The language is set as passed, not detected from the name:
    // syntax.autodetect relies on script.py starting as Plain Text.
    doc().path = work.write(name, content);
    set_text(content, language);
  }

  // Appends documents behind the active one without activating them. The number in the name is the
  // document count before the push, which is also the new position: with one document open,
  // add_documents(2) gives doc1.txt at position 1 and doc2.txt at position 2. The files themselves
  // are not written.
  void add_documents(size_t count) {
    for (size_t i = 0; i < count; ++i) {
      Document d = new_untitled_document();
      d.path = work / ("doc" + std::to_string(app.documents.size()) + ".txt");
      app.documents.push_back(std::move(d));
    }
  }

  // A git repository with one commit, as the project folder.
  std::filesystem::path repo() {
    std::string name = "repo" + std::to_string(++repos_);
    auto dir = work.path() / name;
    std::filesystem::create_directories(dir);
    init_git_repo(dir);
    work.write(name + "/a.txt", "one\n");
    run_ok({"git", "add", "a.txt"}, dir);
    run_ok({"git", "commit", "-q", "-m", "init"}, dir);
    // Set directly instead of through set_project_root, so no recent project is recorded and no
    // tasks are read. app.git is not filled either; a row that needs staged entries there adds
    // them itself.
    app.root = dir;
    return dir;
  }

  // The temporary stream closes at the end of the statement, so the bytes are on disk before the
  // next git command looks. It creates no folders: `dir` must exist.
  static void write_in(const std::filesystem::path& dir, const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  // Asks git's own index rather than the app's idea of it. Git ends each name with a newline, so
  // one staged file reads "new.txt\n" and an empty index reads "".
  std::string staged_names(const std::filesystem::path& dir) {
    return run_ok({"git", "diff", "--cached", "--name-only"}, dir);
  }

  // Text with one brace block on lines 1 to 4, its regions found.
  void block_text() {
    set_text("fn main() {\n  a\n  b\n}\n", "Rust");
    // Must follow set_text, because the line starts and fold regions belong to the text they were
    // computed from.
    recompute_document_lines(doc());
    app.cursor_info.line = 1;
  }
};

// One command with the state it needs and the result it must leave. The functions capture locals
// of the test by reference, so a Row must not outlive the test body that built it.
struct Row {
  std::string_view id;
  std::function<void()> setup;
  std::function<void()> check;
};

// Builds the table, checks that it covers the registry, then runs each row on a fresh app as
// setup, command, check. A new listed command needs a row here and a higher count below.
TEST_F(RunCommandTest, EveryCommandDoesWhatItsRowSays) {
  // Carries the repository path from a row's setup to its check. Each git row that needs it
  // assigns it anew, and it is declared before the table because the lambdas refer to it.
  std::filesystem::path dir;
  auto no_setup = [] {};
  std::vector<Row> rows = {
      {"file.new", no_setup,
       [&] {
         // A fresh app already holds one document, so the new one is the second, at position 1.
         EXPECT_EQ(app.documents.size(), 2u);
         EXPECT_EQ(active_position(app), 1u);
         EXPECT_FALSE(app.active().path);
         EXPECT_FALSE(session_written());
       }},
      {"file.open", no_setup, [&] { EXPECT_EQ(app.documents.size(), 1u); }},
      {"file.open_folder", no_setup,
       [&] {
         EXPECT_FALSE(app.root);  // no dialog can be shown here: nothing is opened
         EXPECT_FALSE(session_written());
       }},
      {"file.save",
       [&] {
         open_file("s.txt", "old");
         // Inserts at offset 3 and removes nothing: the document reads "old new" while the disk
         // still has "old", so the check can tell whether the save wrote.
         edit_document_text(doc(), 3, 0, " new");
       },
       [&] {
         EXPECT_EQ(read_file(work / "s.txt"), "old new");
         // rfind with position 0 can match only at the very start, which makes it a prefix test;
         // the rest of the message is left open. The same form is used for the log messages below.
         EXPECT_EQ(app.status_message.rfind("Saved ", 0), 0u) << app.status_message;
         EXPECT_TRUE(session_written());
       }},
      {"file.save_as",
       [&] {
         open_file("s.txt", "old");
         edit_document_text(doc(), 3, 0, " new");
       },
       [&] { EXPECT_EQ(read_file(work / "s.txt"), "old"); }},  // the dialog cannot be answered here
      {"file.close_tab", [&] { add_documents(2); },
       [&] {
         // Three documents were open and the active one was unmodified, so it closes without a
         // prompt.
         EXPECT_EQ(app.documents.size(), 2u);
         EXPECT_TRUE(session_written());
       }},
      {"file.close_other_tabs",
       [&] {
         add_documents(2);
         activate_position(app, 1);
       },
       [&] {
         ASSERT_EQ(app.documents.size(), 1u);
         EXPECT_EQ(app.active().path, work / "doc1.txt");
       }},
      {"file.reveal_finder", no_setup, [&] { EXPECT_EQ(app.status_message, ""); }},  // untitled: nothing
      {"file.copy_path", [&] { open_file("dir/c.txt", "x"); },
       [&] {
         std::string path = (work / "dir/c.txt").string();
         EXPECT_EQ(app.ui.clipboard_request, path);
         EXPECT_EQ(app.status_message, "Copied path: " + path);
       }},
      {"find.quick_open",
       [&] {
         // Leftovers from an earlier search, so that the check can see the command clear them.
         app.quick_open.query = "old";
         app.quick_open.selected = 3;
       },
       [&] {
         EXPECT_TRUE(app.quick_open.open);
         EXPECT_EQ(app.quick_open.query, "");
         EXPECT_EQ(app.quick_open.selected, 0u);
       }},
      {"find.in_file", no_setup,
       [&] {
         EXPECT_TRUE(app.find.bar_visible);
         EXPECT_TRUE(app.find.focus_request);
       }},
      {"find.in_project", [&] { app.project_search.query = "needle"; },
       [&] {
         EXPECT_TRUE(app.project_search.open);
         // Unlike quick open and go to line, the project search keeps its last query when it
         // opens.
         EXPECT_EQ(app.project_search.query, "needle");
       }},
      {"navigate.goto_line", [&] { app.windows.goto_line_input = "12:5"; },
       [&] {
         EXPECT_TRUE(app.windows.goto_line_open);
         EXPECT_EQ(app.windows.goto_line_input, "");
       }},
      {"edit.toggle_comment",
       [&] {
         set_text("x = 1", "Python");
         caret_at(2);
       },
       [&] {
         EXPECT_EQ(doc().text, "# x = 1");
         // The offset stays 2 although "# " went in before it: the caret stood before "=" and now
         // stands before "x".
         EXPECT_EQ(caret(), 2u);  // the selection is left as it was
         EXPECT_TRUE(is_modified(doc()));
       }},
      {"edit.duplicate_line",
       [&] {
         set_text("ab\ncd");
         // The caret comes first, then the anchor: caret 4 is one character into "cd", anchor 1 is
         // inside "ab".
         select(4, 1);
       },
       [&] {
         EXPECT_EQ(doc().text, "ab\ncd\ncd");
         // The caret's line is copied, not the whole selection. The copy of "cd" starts at 6 and
         // the caret keeps its column 1, giving 7; the anchor joins it, so nothing stays selected.
         EXPECT_EQ(caret(), 7u);
         EXPECT_EQ(anchor(), 7u);
       }},
      {"edit.move_line_up",
       [&] {
         set_text("a\nbb\nc");
         caret_at(3);
       },
       [&] {
         EXPECT_EQ(doc().text, "bb\na\nc");
         // The caret travels with its line: "bb" began at 2 with the caret at column 1, and now
         // begins at 0.
         EXPECT_EQ(caret(), 1u);
       }},
      {"edit.move_line_down",
       [&] {
         set_text("a\nbb\nc");
         caret_at(3);
       },
       [&] {
         EXPECT_EQ(doc().text, "a\nc\nbb");
         // "bb" now begins at 4, after "a\nc\n", and the caret keeps column 1, giving 5.
         EXPECT_EQ(caret(), 5u);
       }},
      {"edit.indent",
       [&] {
         set_text("ab\ncd");
         select(4, 1);
       },
       [&] {
         EXPECT_EQ(doc().text, "    ab\n    cd");
         // The same offsets stay selected, moving end and anchor exchanged.
         EXPECT_EQ(caret(), 1u);
         // Offsets 1 and 4 no longer touch the second line: both now fall in the four spaces put
         // before "ab".
         EXPECT_EQ(anchor(), 4u);
       }},
      {"edit.outdent",
       [&] {
         // Six spaces lose one level of four and keep two. The second line is outside the
         // selection and stays as it is.
         set_text("      x\ny");
         caret_at(0);
       },
       [&] { EXPECT_EQ(doc().text, "  x\ny"); }},
      {"view.toggle_sidebar", no_setup, [&] { EXPECT_FALSE(app.layout.sidebar_visible); }},
      {"view.toggle_split", [&] { add_documents(1); },
       [&] {
         EXPECT_TRUE(app.layout.split_view);
         // The split shows the other open document, at position 1, not the active one at position
         // 0.
         EXPECT_EQ(app.layout.split_document, app.documents[1].id);
       }},
      {"view.toggle_terminal", no_setup,
       [&] {
         EXPECT_TRUE(app.terminal.visible);
         EXPECT_TRUE(app.terminal.focused);
         EXPECT_TRUE(app.terminal.focus_requested);
       }},
      {"view.open_logs", no_setup,
       [&] {
         EXPECT_TRUE(app.terminal.visible);
         EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Logs);
       }},
      {"view.open_errors", no_setup,
       [&] {
         EXPECT_TRUE(app.terminal.visible);
         EXPECT_EQ(app.layout.drawer_tab, DrawerTab::Errors);
       }},
      {"terminal.clear", no_setup,
       [&] {
         EXPECT_FALSE(app.terminal.session);  // no shell: nothing happens
         EXPECT_FALSE(app.terminal.visible);
       }},
      {"view.toggle_word_wrap", no_setup,
       [&] {
         EXPECT_TRUE(app.settings.word_wrap);
         // The saved copy is read back as well, which shows that the toggle writes the session at
         // once instead of waiting for the program to end.
         EXPECT_TRUE(saved_session().settings.word_wrap);
       }},
      {"view.toggle_line_numbers", no_setup,
       [&] {
         EXPECT_FALSE(app.settings.show_line_numbers);
         EXPECT_FALSE(saved_session().settings.show_line_numbers);
       }},
      {"view.toggle_folding", no_setup,
       [&] {
         EXPECT_FALSE(app.settings.code_folding);
         EXPECT_FALSE(saved_session().settings.code_folding);
       }},
      {"editor.fold", [&] { block_text(); },
       [&] {
         EXPECT_EQ(app.status_message, "Folded block at line 1");
         EXPECT_EQ(doc().folded_blocks.size(), 1u);
       }},
      {"editor.unfold",
       [&] {
         block_text();
         // The fold is made by the real command, so this row also depends on editor.fold working
         // on the same block.
         run_command(app, "editor.fold");
       },
       [&] {
         EXPECT_EQ(app.status_message, "Unfolded block at line 1");
         // Folding puts a placeholder in the document's text, so unfolding has to bring back the
         // exact original, not just drop the record of the fold.
         EXPECT_EQ(doc().text, "fn main() {\n  a\n  b\n}\n");
       }},
      {"editor.fold_all", [&] { block_text(); },
       [&] {
         EXPECT_EQ(app.status_message, "Folded all blocks");
         EXPECT_EQ(doc().folded_blocks.size(), 1u);
       }},
      {"editor.unfold_all",
       [&] {
         block_text();
         run_command(app, "editor.fold_all");
       },
       [&] {
         EXPECT_EQ(app.status_message, "Unfolded all blocks");
         EXPECT_TRUE(doc().folded_blocks.empty());
       }},
      {"git.open_panel", [&] { dir = repo(); },
       [&] {
         EXPECT_TRUE(app.layout.sidebar_visible);
         EXPECT_TRUE(app.layout.sidebar_git_mode);
         EXPECT_EQ(app.git.branch, "main");
       }},
      {"git.switch_branch", no_setup, [&] { EXPECT_TRUE(app.git_panel.branch_switcher_open); }},
      {"git.stage_all",
       [&] {
         dir = repo();
         // The file is untracked, so the row also shows that staging everything takes in files git
         // does not know yet.
         write_in(dir, "new.txt", "new\n");
       },
       [&] {
         EXPECT_EQ(app.status_message, "Staged all changes");
         EXPECT_EQ(staged_names(dir), "new.txt\n");
       }},
      {"git.unstage_all",
       [&] {
         dir = repo();
         write_in(dir, "new.txt", "new\n");
         run_ok({"git", "add", "new.txt"}, dir);
       },
       [&] {
         EXPECT_EQ(app.status_message, "Unstaged all changes");
         EXPECT_EQ(staged_names(dir), "");
       }},
      {"git.commit",
       [&] {
         dir = repo();
         write_in(dir, "new.txt", "new\n");
         run_ok({"git", "add", "new.txt"}, dir);
         // The command looks at app.git.staged to decide whether there is something to commit, and
         // nothing in this setup fills that list from the repository. The entry is therefore added
         // by hand to match the real `git add` above.
         app.git.staged.push_back(GitFileEntry{dir / "new.txt", "new.txt", GitFileStatus::Added});
         // The spaces around the message must not reach the commit: the check expects the subject
         // "add new".
         app.git_panel.commit_message = "  add new  ";
       },
       [&] {
         ASSERT_FALSE(app.git_panel.logs.empty());
         const LogEntry& entry = app.git_panel.logs.back();
         // Git's log decides which outcome is checked. After a successful commit the newest
         // subject is the new message; after a failed one it is still "init" from repo().
         if (run_ok({"git", "log", "-1", "--format=%s"}, dir) == "add new\n") {
           EXPECT_EQ(entry.level, LogLevel::Info);
           EXPECT_EQ(entry.message.rfind("Git commit: ", 0), 0u);
           EXPECT_EQ(app.git_panel.commit_message, "");
         } else {  // git's failure is logged and the message is kept for another try
           EXPECT_EQ(entry.level, LogLevel::Error);
           EXPECT_EQ(entry.message.rfind("Commit failed:\n", 0), 0u);
           EXPECT_EQ(app.git_panel.commit_message, "  add new  ");
         }
       }},
      {"git.push", [&] { dir = repo(); },  // no remote: git fails
       [&] {
         ASSERT_FALSE(app.git_panel.logs.empty());
         EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Error);
         EXPECT_EQ(app.git_panel.logs.back().message.rfind("Git push failed:\n", 0), 0u);
         // The status bar gets only the first line of the failure, without its newline, while the
         // log entry carries what follows it too.
         EXPECT_EQ(app.status_message, "Git push failed:");
       }},
      {"git.pull", [&] { dir = repo(); },
       [&] {
         ASSERT_FALSE(app.git_panel.logs.empty());
         EXPECT_EQ(app.git_panel.logs.back().level, LogLevel::Error);
         EXPECT_EQ(app.git_panel.logs.back().message.rfind("Git pull failed:\n", 0), 0u);
       }},
      {"theme.onedark", [&] { app.settings.theme = Theme::Monokai; },
       [&] { EXPECT_EQ(saved_session().settings.theme, Theme::OneDark); }},
      {"theme.onelight", no_setup, [&] { EXPECT_EQ(saved_session().settings.theme, Theme::OneLight); }},
      {"theme.githubdark", no_setup, [&] { EXPECT_EQ(saved_session().settings.theme, Theme::GitHubDark); }},
      {"theme.monokai", no_setup,
       [&] {
         EXPECT_EQ(app.settings.theme, Theme::Monokai);
         EXPECT_EQ(saved_session().settings.theme, Theme::Monokai);
       }},
      {"syntax.autodetect", [&] { open_file("script.py", "print(1)\n"); },
       [&] { EXPECT_EQ(doc().language, "Python"); }},
      {"preferences.open", no_setup, [&] { EXPECT_TRUE(app.windows.settings_open); }},
      // A check starts whatever the state, a finished download's included.
      {"app.check_updates", [&] { app.updater.status = UpdateReady{work / "Tarn.app", std::nullopt}; },
       [&] {
         EXPECT_TRUE(app.windows.settings_open);
         EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
       }},
      {"help.about", no_setup, [&] { EXPECT_TRUE(app.windows.about_open); }},
  };

  // A set drops duplicates, so the count below is of distinct ids: a row pasted twice under the
  // same id would not stand in for a missing one.
  std::set<std::string_view> covered;
  for (const auto& row : rows) covered.insert(row.id);
  ASSERT_EQ(covered.size(), 47u);
  for (const auto& c : command_registry()) {
    // Commands the registry does not list need no row. For the others, EXPECT rather than ASSERT
    // lets one run name every id that is missing.
    if (!c.listed) continue;
    EXPECT_TRUE(covered.count(c.id)) << c.id;
  }

  for (const auto& row : rows) {
    SCOPED_TRACE(row.id);
    fresh();
    row.setup();
    run_command(app, row.id);
    // A failed ASSERT inside a check returns from that lambda only, so the remaining rows still
    // run; the trace above tells which row failed.
    row.check();
  }
}

TEST_F(RunCommandTest, UnknownIdDoesNothing) {
  fresh();
  size_t revision = doc().revision;
  // Close to "file.new" but not equal to it, so a lookup by prefix or without regard to case would
  // open a second document here.
  run_command(app, "file.News");
  run_command(app, "");
  EXPECT_EQ(app.documents.size(), 1u);
  EXPECT_EQ(doc().revision, revision);
  EXPECT_EQ(app.status_message, "");
  EXPECT_FALSE(session_written());
}

// Whoever runs a row by its id (the palette, the toolbar, the status bar, the tab strip's "+")
// runs it only while it is enabled: the toolbar's save while there is something to save.
TEST_F(RunCommandTest, ARowRunsOnlyWhileItIsEnabled) {
  fresh();
  open_file("saved.txt", "kept\n");
  // Emptied so that a message found after the next command can only have come from that command.
  app.status_message.clear();
  EXPECT_FALSE(command_enabled(app, "file.save_changes"));
  run_command(app, "file.save_changes");
  EXPECT_EQ(app.status_message, "");
  // An id that is not in the registry counts as disabled.
  EXPECT_FALSE(command_enabled(app, "file.nothing"));
  edit_document_text(doc(), 0, 0, "x");
  EXPECT_TRUE(command_enabled(app, "file.save_changes"));
  run_command(app, "file.save_changes");
  EXPECT_EQ(read_file(*doc().path), "xkept\n");
  EXPECT_EQ(app.status_message.rfind("Saved ", 0), 0u) << app.status_message;
}

TEST_F(RunCommandTest, CloseTabAsksFirstForAModifiedDocument) {
  fresh();
  add_documents(1);
  activate_position(app, 1);
  edit_document_text(doc(), 0, 0, "changed");
  run_command(app, "file.close_tab");
  EXPECT_EQ(app.documents.size(), 2u);
  // ASSERT, because std::get throws when the variant holds something else. The prompt refers to
  // the document by id, and both documents stay open until it is answered.
  ASSERT_TRUE(std::holds_alternative<PromptCloseDocument>(app.windows.pending_prompt));
  EXPECT_EQ(std::get<PromptCloseDocument>(app.windows.pending_prompt).document, app.documents[1].id);
}

TEST_F(RunCommandTest, CommitReportsWhatIsMissing) {
  fresh();
  auto dir = repo();
  // Hidden first so the second half can show that a missing message opens the sidebar in git mode,
  // while a missing staged change leaves it alone.
  app.layout.sidebar_visible = false;
  app.git_panel.commit_message = "";
  run_command(app, "git.commit");  // nothing staged wins over the empty message
  EXPECT_EQ(app.status_message, "No staged changes to commit");
  EXPECT_FALSE(app.layout.sidebar_git_mode);

  // Only the app's list says something is staged; in the repository a.txt is unchanged. That is
  // enough to get past the first check and on to the message.
  app.git.staged.push_back(GitFileEntry{dir / "a.txt", "a.txt", GitFileStatus::Modified});
  // A message of nothing but white space counts as empty.
  app.git_panel.commit_message = " \n\t";
  run_command(app, "git.commit");
  EXPECT_EQ(app.status_message, "Please enter a commit message");
  EXPECT_TRUE(app.layout.sidebar_visible);
  EXPECT_TRUE(app.layout.sidebar_git_mode);
  // No log entry means that neither attempt got as far as running git.
  EXPECT_TRUE(app.git_panel.logs.empty());
}

TEST_F(RunCommandTest, GitCommandsNeedAProjectFolder) {
  fresh();
  // A staged entry and a message are both present, so the missing folder is the only thing left to
  // stop the commit. The commands then stay silent, with no status and no log entry.
  app.git.staged.push_back(GitFileEntry{work / "a.txt", "a.txt", GitFileStatus::Modified});
  app.git_panel.commit_message = "message";
  for (const char* id : {"git.stage_all", "git.unstage_all", "git.commit", "git.push", "git.pull"}) {
    SCOPED_TRACE(id);
    run_command(app, id);
    EXPECT_EQ(app.status_message, "");
    EXPECT_TRUE(app.git_panel.logs.empty());
  }
  EXPECT_EQ(app.git_panel.commit_message, "message");
}

TEST_F(RunCommandTest, RevealAsksTheFileManagerForTheActiveFile) {
  fresh();
  // The space in the name shows whether the path is encoded as a URI: it has to arrive as %20.
  open_file("shown file.txt", "x");
  // A stand-in file manager on PATH records what it was asked to show.
  auto bin = work.path() / "bin";
  std::filesystem::create_directories(bin);
  auto record = work.path() / "asked.txt";
  // Both tools are replaced, so the request is recorded whichever of them is used. printf repeats
  // its format for each argument, giving one line per argument.
  for (const char* tool : {"gdbus", "xdg-open"}) {
    auto script = work.write(std::string("bin/") + tool, "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" + record.string() + "'\n");
    ::chmod(script.c_str(), 0755);
  }
  {
    ScopedEnv path("PATH", bin.string());
    run_command(app, "file.reveal_finder");
    // The file manager may be started without waiting for it; give it a moment to answer.
    eventually([&] { return std::filesystem::exists(record); });
  }
  std::string asked = read_file(record);
  EXPECT_NE(asked.find("shown%20file.txt"), std::string::npos) << asked;
  EXPECT_EQ(app.status_message, "");
}

TEST_F(RunCommandTest, CheckForUpdatesStartsACheckWhileDownloading) {
  fresh();
  // The table covers a finished download; this is the state with one under way, which must give
  // way to the new check as well.
  app.updater.status = UpdateDownloading{};
  run_command(app, "app.check_updates");
  EXPECT_TRUE(std::holds_alternative<UpdateChecking>(app.updater.status));
  EXPECT_TRUE(app.windows.settings_open);
}

// ---- the line-editing commands ----------------------------------------------------------

TEST_F(RunCommandTest, LineCommandsLeaveOtherDocumentKindsAlone) {
  for (size_t kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    fresh();
    // The kind is set after fresh(), which replaces the document. The numbers only choose a case
    // within this loop.
    if (kind == 1) doc().kind.emplace<ImageView>();
    if (kind == 2) doc().kind.emplace<PdfView>();
    if (kind == 3) doc().kind.emplace<DiffPayload>();
    set_text("");
    caret_at(0);
    for (const char* id : {"edit.toggle_comment", "edit.duplicate_line", "edit.move_line_up", "edit.move_line_down",
                           "edit.indent", "edit.outdent"})
      run_command(app, id);
    EXPECT_EQ(doc().text, "");
    // On a text document duplicating even an empty line would add a newline, so unchanged text and
    // no modified mark show that the commands held back.
    EXPECT_FALSE(is_modified(doc()));
  }
}

TEST_F(RunCommandTest, ReadOnlyDocumentsAreNotIndentedButAreCommented) {
  fresh();
  set_text("x");
  doc().read_only = true;
  run_command(app, "edit.indent");
  run_command(app, "edit.outdent");
  EXPECT_EQ(doc().text, "x");
  run_command(app, "edit.toggle_comment");
  // The "//" follows from the language set_text gives by default; the Python row of the table gets
  // "#" instead.
  EXPECT_EQ(doc().text, "// x");
  EXPECT_TRUE(is_modified(doc()));
}

TEST_F(RunCommandTest, WithoutAStoredEditorStateBothEndsAreZero) {
  fresh();
  set_text("a\nb");
  run_command(app, "edit.duplicate_line");
  // With no stored caret the command acts as if it were at offset 0, so the first line is the one
  // copied.
  EXPECT_EQ(doc().text, "a\na\nb");
  EXPECT_TRUE(app.editors.empty());  // no state is made up
}

TEST_F(RunCommandTest, LineCommandIsOneUndoStepWithTheNewSelection) {
  fresh();
  set_text("ab\ncd");
  caret_at(4);
  run_command(app, "edit.duplicate_line");
  // ASSERT, since back() on an empty history would be undefined. A single entry means that one
  // undo takes back both the new text and the caret's move.
  ASSERT_EQ(editor().history.undo.size(), 1u);
  const UndoStep& step = editor().history.undo.back();
  EXPECT_EQ(step.cursor_before, 4u);
  // The copy of "cd" starts at 6 and the caret was at column 1, so it ends at 7, with the anchor
  // on the same spot.
  EXPECT_EQ(step.cursor_after, 7u);
  EXPECT_EQ(step.anchor_after, 7u);
}

// Plain ASCII would hide a mix-up, as bytes and characters are then equal. Here a caret left in
// characters would end at 2 + 3 = 5 instead of byte 7.
TEST_F(RunCommandTest, SelectionOffsetsAreConvertedBetweenBytesAndCharacters) {
  fresh();
  // "é" is two bytes: the caret after "éa" sits at byte 3, character 2.
  set_text("éa\nz");
  caret_at(3);
  run_command(app, "edit.duplicate_line");
  EXPECT_EQ(doc().text, "éa\néa\nz");
  EXPECT_EQ(caret(), 3u + 4u);  // one line down in the copy: "éa\n" is 4 bytes
}

TEST_F(RunCommandTest, LineCommandsNeverCutAFoldOffItsHiddenLines) {
  for (const char* id : {"edit.toggle_comment", "edit.indent", "edit.outdent", "edit.move_line_up",
                         "edit.move_line_down", "edit.duplicate_line"}) {
    SCOPED_TRACE(id);
    fresh();
    block_text();
    run_command(app, "editor.fold");
    ASSERT_EQ(doc().folded_blocks.size(), 1u);
    // Index 1 is the second line: the fold leaves the line with the brace visible and puts its
    // placeholder below it.
    caret_at(doc().line_starts[1] + 2);  // on the placeholder line
    run_command(app, id);
    // The command opens the fold before it edits, so what it changes is real text and not the
    // placeholder.
    EXPECT_TRUE(doc().folded_blocks.empty());
    std::string text = expanded_text(doc());
    // Only the end of the line is searched for, because commenting and indenting change what
    // stands before the letter.
    EXPECT_NE(text.find("a\n"), std::string::npos) << text;
    EXPECT_NE(text.find("b\n"), std::string::npos) << text;
    // The word belongs to the placeholder; finding it in the expanded text would mean that the
    // placeholder had been edited or copied as if it were content.
    EXPECT_EQ(text.find("folded"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace tarn::test
